// A plain main window that carries the lifecycle until the widget takes its place.
#include "ui/MainForm_win.h"

#include "app/uConfig.h"
#include "app/uStartup_win.h"
#include "sampling/uWindowMessages.h"

TForm_Main* Form_Main = nullptr;

namespace {
constexpr wchar_t kClassName[] = L"TForm_Main";
}

TForm_Main* TForm_Main::Create(HINSTANCE instance) {
  LoadConfig();
  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  ::RegisterClassW(&wc);
  auto* form = new TForm_Main;
  ::CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, kApplicationTitle, WS_POPUP, Config.PosX, Config.PosY,
                    Config.PosWidth, Config.PosHeight, nullptr, nullptr, instance, form);
  if (!Config.AppTrayMode) form->Show();
  return form;
}

void TForm_Main::Show() {
  ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  ::PostMessageW(hwnd_, WM_AFTERSHOW, 0, 0);
}

bool TForm_Main::PreTranslateMessage(MSG*) { return false; }

LRESULT CALLBACK TForm_Main::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<TForm_Main*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TForm_Main*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return self ? self->OnMessage(msg, wp, lp) : ::DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT TForm_Main::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_AFTERSHOW:
      Config.FirstLaunch = false;
      return 0;
    case WM_CLOSE:  // the close query: save, then always allow the close
      SaveConfig();
      ::DestroyWindow(hwnd_);
      return 0;
    case WM_QUERYENDSESSION:
      SaveConfig();
      return TRUE;
    case WM_DESTROY:
      SaveConfig();  // writes nothing when the close query already saved
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(hwnd_, msg, wp, lp);
  }
}
