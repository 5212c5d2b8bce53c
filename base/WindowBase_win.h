#pragma once
// One base for the program's plain windows (the widget, the taskbar listener, the
// monitor's hand-over window). The class's window procedure is the static WindowProc:
// it stores the object on WM_NCCREATE and hands every message to
// `Derived::HandleMessage(msg, wParam, lParam)`, whose switch calls one short member per
// message. An exception that leaves the handler is caught there, reported once
// (base/uHandlerErrors_win.h), and the message answered by DefWindowProc. The object
// owns its window: a window still alive when the object goes is detached first (its
// last messages go to DefWindowProc) and then destroyed.
//
//   class TListener : public TWindowBase<TListener> {
//     friend TWindowBase<TListener>;
//     LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
//   };

#include <windows.h>

#include <exception>
#include <mutex>
#include <utility>

#include "base/uHandlerErrors_win.h"

template <class Derived>
class TWindowBase {
 public:
  TWindowBase(const TWindowBase&) = delete;
  TWindowBase& operator=(const TWindowBase&) = delete;

  // The window; null before it is created and after WM_NCDESTROY.
  HWND Window() const { return hwnd_; }

 protected:
  TWindowBase() = default;
  ~TWindowBase() { DestroyOwnWindow(); }

  // Registers the window class once per process; lpfnWndProc is set here. A class
  // registered already (a second object, another thread first) is left as it is.
  static void RegisterWindowClass(WNDCLASSEXW wc) {
    static std::once_flag once;
    std::call_once(once, [&wc] {
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &TWindowBase::WindowProc;
      ::RegisterClassExW(&wc);
    });
  }

  // CreateWindowExW with the object as the creation parameter. Window() is set from
  // WM_NCCREATE on, so the messages of the creation already reach the object.
  HWND CreateWindowFor(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                       int x, int y, int width, int height, HWND parent, HINSTANCE instance) {
    return ::CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, nullptr,
                             instance, static_cast<TWindowBase*>(this));
  }

  LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return ::DefWindowProcW(hwnd_, msg, wParam, lParam);
  }

  // Destroys the window without handing it to the object any more.
  void DestroyOwnWindow() {
    if (!hwnd_) return;
    HWND hwnd = std::exchange(hwnd_, nullptr);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    ::DestroyWindow(hwnd);
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWindowBase* self = nullptr;
    if (msg == WM_NCCREATE) {
      self = static_cast<TWindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      if (self) {
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      }
    } else {
      self = reinterpret_cast<TWindowBase*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    NoteSessionMessage(msg, wParam);
    LRESULT result = 0;
    // The barrier: no exception crosses into the system's frames. The message is
    // answered as DefWindowProc answers it and the window goes on.
    try {
      result = static_cast<Derived*>(self)->HandleMessage(msg, wParam, lParam);
    } catch (const std::exception& e) {
      ReportHandlerException(msg, e.what());
      result = ::DefWindowProcW(hwnd, msg, wParam, lParam);
    } catch (...) {
      ReportHandlerException(msg, nullptr);
      result = ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (msg == WM_NCDESTROY) {
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      self->hwnd_ = nullptr;
    }
    return result;
  }

  HWND hwnd_ = nullptr;
};
