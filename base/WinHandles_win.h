#pragma once
// RAII owners for Win32 handles: every handle the program creates has exactly one owner
// that frees it. A widget that runs for months must not grow.

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <utility>

template <class T, auto Close, T Invalid = T{}>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(T h) : h_(h) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, Invalid)) {}
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    if (this != &o) reset(std::exchange(o.h_, Invalid));
    return *this;
  }
  ~UniqueHandle() { reset(); }

  T get() const { return h_; }
  explicit operator bool() const { return h_ != Invalid; }
  T release() { return std::exchange(h_, Invalid); }
  void reset(T h = Invalid) {
    T old = std::exchange(h_, h);
    if (old != Invalid) Close(old);
  }
  // For out-parameters: frees the current handle and hands out the slot.
  T* put() {
    reset();
    return &h_;
  }

 private:
  T h_ = Invalid;
};

namespace win_detail {
inline void CloseKernel(HANDLE h) { ::CloseHandle(h); }
inline void CloseIcon(HICON h) { ::DestroyIcon(h); }
inline void CloseGdi(HGDIOBJ h) { ::DeleteObject(h); }
inline void CloseDc(HDC h) { ::DeleteDC(h); }
inline void CloseKey(HKEY h) { ::RegCloseKey(h); }
inline void CloseMenu(HMENU h) { ::DestroyMenu(h); }
inline void CloseImageList(HIMAGELIST h) { ::ImageList_Destroy(h); }
inline void CloseWindow(HWND h) { ::DestroyWindow(h); }
}  // namespace win_detail

using UniqueKernelHandle = UniqueHandle<HANDLE, win_detail::CloseKernel>;
using UniqueIcon = UniqueHandle<HICON, win_detail::CloseIcon>;
using UniqueGdiObject = UniqueHandle<HGDIOBJ, win_detail::CloseGdi>;
using UniqueBitmap = UniqueHandle<HBITMAP, win_detail::CloseGdi>;
using UniqueFont = UniqueHandle<HFONT, win_detail::CloseGdi>;
using UniqueBrush = UniqueHandle<HBRUSH, win_detail::CloseGdi>;
using UniquePen = UniqueHandle<HPEN, win_detail::CloseGdi>;
using UniqueMemoryDc = UniqueHandle<HDC, win_detail::CloseDc>;
using UniqueKey = UniqueHandle<HKEY, win_detail::CloseKey>;
using UniqueMenu = UniqueHandle<HMENU, win_detail::CloseMenu>;
using UniqueImageList = UniqueHandle<HIMAGELIST, win_detail::CloseImageList>;
using UniqueWindow = UniqueHandle<HWND, win_detail::CloseWindow>;

// A DC taken with GetDC, given back with ReleaseDC.
class WindowDc {
 public:
  explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(::GetDC(hwnd)) {}
  ~WindowDc() {
    if (dc_) ::ReleaseDC(hwnd_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// BeginPaint / EndPaint.
class PaintScope {
 public:
  explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { dc_ = ::BeginPaint(hwnd, &ps_); }
  ~PaintScope() { ::EndPaint(hwnd_, &ps_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return dc_; }
  const RECT& rect() const { return ps_.rcPaint; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

// SelectObject that puts the previous object back.
class SelectScope {
 public:
  SelectScope(HDC dc, HGDIOBJ obj) : dc_(dc), old_(::SelectObject(dc, obj)) {}
  ~SelectScope() {
    if (old_) ::SelectObject(dc_, old_);
  }
  SelectScope(const SelectScope&) = delete;
  SelectScope& operator=(const SelectScope&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// Owning COM interface pointer.
template <class I>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& o) noexcept {
    if (this != &o) {
      reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  ~ComPtr() { reset(); }
  I* get() const { return p_; }
  I* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  I** put() {
    reset();
    return &p_;
  }
  void reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }

 private:
  I* p_ = nullptr;
};

// COM initialised for the lifetime of a thread's scope.
class ComScope {
 public:
  explicit ComScope(DWORD model = COINIT_APARTMENTTHREADED) : hr_(::CoInitializeEx(nullptr, model)) {}
  ~ComScope() {
    if (SUCCEEDED(hr_)) ::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool ok() const { return SUCCEEDED(hr_); }

 private:
  HRESULT hr_;
};
