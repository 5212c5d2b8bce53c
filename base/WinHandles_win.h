#pragma once
// RAII owners for Win32 handles: every handle the program creates has exactly one owner
// that frees it. A widget that runs for months must not grow.

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdint>
#include <type_traits>
#include <utility>

namespace win_detail {
template <class T>
inline T NullHandle() {
  return T{};
}
// Not a constant expression (a cast from -1), hence a function rather than a value.
inline HANDLE InvalidHandleValue() { return INVALID_HANDLE_VALUE; }
}  // namespace win_detail

// Owns one handle of type T and frees it with Close. `Invalid` gives the value that means
// "no handle": null for nearly every kind, INVALID_HANDLE_VALUE for the file, find and
// snapshot handles, whose creators return that on failure (and for which null is a
// handle that must not be closed as if it were theirs).
template <class T, auto Close, T (*Invalid)() = win_detail::NullHandle<T>>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(T h) : h_(h) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, Invalid())) {}
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    if (this != &o) reset(std::exchange(o.h_, Invalid()));
    return *this;
  }
  ~UniqueHandle() { reset(); }

  T get() const { return h_; }
  explicit operator bool() const { return h_ != Invalid(); }
  T release() { return std::exchange(h_, Invalid()); }
  void reset() { reset(Invalid()); }
  void reset(T h) {
    T old = std::exchange(h_, h);
    if (old != Invalid()) Close(old);
  }
  // For out-parameters: frees the current handle and hands out the slot.
  T* put() {
    reset();
    return &h_;
  }

 private:
  T h_ = Invalid();
};

namespace win_detail {
inline void CloseKernel(HANDLE h) { ::CloseHandle(h); }
inline void CloseFind(HANDLE h) { ::FindClose(h); }
template <class T>
inline void FreeLocal(T* p) {
  ::LocalFree(const_cast<std::remove_const_t<T>*>(p));
}
inline void CloseIcon(HICON h) { ::DestroyIcon(h); }
inline void CloseGdi(HGDIOBJ h) { ::DeleteObject(h); }
inline void CloseDc(HDC h) { ::DeleteDC(h); }
inline void CloseKey(HKEY h) { ::RegCloseKey(h); }
inline void CloseMenu(HMENU h) { ::DestroyMenu(h); }
inline void CloseImageList(HIMAGELIST h) { ::ImageList_Destroy(h); }
inline void CloseWindow(HWND h) { ::DestroyWindow(h); }
}  // namespace win_detail

// Events, mutexes, threads, processes, pipes: their creators return null on failure.
using UniqueKernelHandle = UniqueHandle<HANDLE, win_detail::CloseKernel>;
// CreateFileW and CreateToolhelp32Snapshot handles: INVALID_HANDLE_VALUE on failure.
using UniqueFileHandle = UniqueHandle<HANDLE, win_detail::CloseKernel, win_detail::InvalidHandleValue>;
// FindFirstFileW handles, closed with FindClose.
using UniqueFindHandle = UniqueHandle<HANDLE, win_detail::CloseFind, win_detail::InvalidHandleValue>;
// Memory the system allocated with LocalAlloc for the caller (CommandLineToArgvW's array,
// FormatMessageW's FORMAT_MESSAGE_ALLOCATE_BUFFER text, a converted security descriptor).
template <class T>
using UniqueLocal = UniqueHandle<T*, win_detail::FreeLocal<T>>;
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

// SaveDC on entry, RestoreDC on every way out: a painter that selects fonts, clips or
// changes colours in a DC it was handed leaves the DC as it found it.
class SaveDcScope {
 public:
  explicit SaveDcScope(HDC dc) : dc_(dc), saved_(::SaveDC(dc)) {}
  ~SaveDcScope() {
    if (saved_) ::RestoreDC(dc_, saved_);
  }
  SaveDcScope(const SaveDcScope&) = delete;
  SaveDcScope& operator=(const SaveDcScope&) = delete;

 private:
  HDC dc_;
  int saved_;
};

// A batch of changes to a control (a list filled, a tree built): the wait cursor, and
// no repainting of the control, until the scope ends on any path, exceptions included;
// then the control repaints whole and the cursor that was there comes back.
class BatchUpdateScope {
 public:
  explicit BatchUpdateScope(HWND control)
      : control_(control), savedCursor_(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {
    ::SendMessageW(control_, WM_SETREDRAW, FALSE, 0);
  }
  ~BatchUpdateScope() {
    ::SendMessageW(control_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(control_, nullptr, TRUE);
    ::SetCursor(savedCursor_);
  }
  BatchUpdateScope(const BatchUpdateScope&) = delete;
  BatchUpdateScope& operator=(const BatchUpdateScope&) = delete;

 private:
  HWND control_;
  HCURSOR savedCursor_;
};

// A memory DC with a bitmap of its own selected into it: a back buffer kept between
// paints, a picture drawn once for a menu or an image list, a surface to read pixels
// from. The DC's first bitmap is put back before either is freed, since a bitmap that is
// still selected into a DC cannot be deleted and would stay behind.
class TMemoryCanvas {
 public:
  TMemoryCanvas() = default;
  // A bitmap compatible with `reference` (null: the screen), for BitBlt onto that DC.
  // Empty (false) when the DC or the bitmap cannot be made.
  TMemoryCanvas(HDC reference, int width, int height) { Make(reference, width, height, false); }
  // A top-down 32-bit DIB section whose pixels Bits() reaches, 0x00RRGGBB, row 0 first.
  static TMemoryCanvas TopDownDib(int width, int height) {
    TMemoryCanvas canvas;
    canvas.Make(nullptr, width, height, true);
    return canvas;
  }
  TMemoryCanvas(TMemoryCanvas&& o) noexcept { *this = std::move(o); }
  TMemoryCanvas& operator=(TMemoryCanvas&& o) noexcept {
    if (this != &o) {
      Reset();
      dc_ = std::move(o.dc_);
      bitmap_ = std::move(o.bitmap_);
      previous_ = std::exchange(o.previous_, nullptr);
      bits_ = std::exchange(o.bits_, nullptr);
      width_ = std::exchange(o.width_, 0);
      height_ = std::exchange(o.height_, 0);
    }
    return *this;
  }
  TMemoryCanvas(const TMemoryCanvas&) = delete;
  TMemoryCanvas& operator=(const TMemoryCanvas&) = delete;
  ~TMemoryCanvas() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(bitmap_); }
  HDC DC() const { return dc_.get(); }
  HBITMAP Bitmap() const { return bitmap_.get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The pixels of a TopDownDib canvas (null for a compatible one); call GdiFlush before
  // reading what GDI drew.
  std::uint32_t* Bits() const { return bits_; }

  // For a kept back buffer: keeps the canvas while its size matches, otherwise makes a
  // new compatible one. False when none could be made; the canvas is empty then.
  bool Fit(HDC reference, int width, int height) {
    if (bitmap_ && width_ == width && height_ == height) return true;
    Reset();
    Make(reference, width, height, false);
    return static_cast<bool>(bitmap_);
  }

  // Ends the drawing and hands the bitmap to a caller that keeps it (a menu item's
  // picture, an image for an image list); the DC is freed and the canvas is empty.
  UniqueBitmap ReleaseBitmap() {
    ::GdiFlush();
    if (previous_) ::SelectObject(dc_.get(), std::exchange(previous_, nullptr));
    UniqueBitmap out(bitmap_.release());
    Reset();
    return out;
  }

  void Reset() {
    if (previous_) ::SelectObject(dc_.get(), std::exchange(previous_, nullptr));
    bitmap_.reset();
    dc_.reset();
    bits_ = nullptr;
    width_ = height_ = 0;
  }

 private:
  void Make(HDC reference, int width, int height, bool dib) {
    if (width <= 0 || height <= 0) return;
    dc_.reset(::CreateCompatibleDC(reference));
    if (!dc_) return;
    if (dib) {
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(info.bmiHeader);
      info.bmiHeader.biWidth = width;
      info.bmiHeader.biHeight = -height;  // top-down: row 0 first
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      void* bits = nullptr;
      bitmap_.reset(::CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
      bits_ = static_cast<std::uint32_t*>(bits);
    } else if (reference) {
      bitmap_.reset(::CreateCompatibleBitmap(reference, width, height));
    } else {
      // A compatible bitmap of a fresh memory DC would be monochrome: take the screen's.
      WindowDc screen(nullptr);
      bitmap_.reset(::CreateCompatibleBitmap(screen.get(), width, height));
    }
    if (!bitmap_) {
      Reset();
      return;
    }
    previous_ = ::SelectObject(dc_.get(), bitmap_.get());
    width_ = width;
    height_ = height;
  }

  UniqueMemoryDc dc_;
  UniqueBitmap bitmap_;
  HGDIOBJ previous_ = nullptr;
  std::uint32_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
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
