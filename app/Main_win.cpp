// Program entry (placeholder until the application core lands).
#include <windows.h>

static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(h, m, w, l);
}

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR, int show) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = inst;
  wc.lpszClassName = L"TForm_Main";
  ::RegisterClassW(&wc);
  HWND h = ::CreateWindowExW(0, L"TForm_Main", L"Zembra", WS_POPUP, 100, 100, 250, 105, nullptr,
                             nullptr, inst, nullptr);
  ::ShowWindow(h, show);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return 0;
}
