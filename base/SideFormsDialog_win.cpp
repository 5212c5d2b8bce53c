#include "base/SideFormsDialog_win.h"

#include "base/uDynCalls_win.h"

#include <string>

TSideDialog::~TSideDialog() {
  if (hwnd_) {
    ::SetWindowLongPtrW(hwnd_, DWLP_USER, 0);
    ::DestroyWindow(hwnd_);
  }
}

bool TSideDialog::Create(HINSTANCE instance, HWND owner, int templateId) {
  instance_ = instance;
  hwnd_ = ::CreateDialogParamW(instance, MAKEINTRESOURCEW(templateId), owner, DialogProc,
                               reinterpret_cast<LPARAM>(this));
  return hwnd_ != nullptr;
}

UniqueFont TSideDialog::SetBoldFont(std::initializer_list<int> ids) {
  LOGFONTW lf{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(hwnd_, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  UniqueFont bold(::CreateFontIndirectW(&lf));
  for (int id : ids) ::SendMessageW(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(bold.get()), FALSE);
  return bold;
}

void TSideDialog::Show() {
  if (!hwnd_) return;
  if (!::IsWindowVisible(hwnd_)) {
    OnShow();
    ::ShowWindow(hwnd_, SW_SHOW);
  }
  if (::IsIconic(hwnd_)) ::ShowWindow(hwnd_, SW_RESTORE);
  ::SetForegroundWindow(hwnd_);
}

void TSideDialog::Hide() {
  if (hwnd_ && ::IsWindowVisible(hwnd_)) {
    ::ShowWindow(hwnd_, SW_HIDE);
    OnHide();
  }
}

INT_PTR CALLBACK TSideDialog::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* self = reinterpret_cast<TSideDialog*>(lParam);
    ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    self->hwnd_ = hwnd;
    self->OnCreate();
    return TRUE;
  }
  auto* self = reinterpret_cast<TSideDialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
  return self ? self->Dispatch(msg, wParam, lParam) : FALSE;
}

INT_PTR TSideDialog::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (OnMessage(msg, wParam, lParam, result)) return result;
  switch (msg) {
    case WM_COMMAND:
      // Esc (IDCANCEL) and the close button only hide the window.
      if (LOWORD(wParam) == IDCANCEL) {
        Hide();
        return TRUE;
      }
      break;
    case WM_CLOSE:
      Hide();
      return TRUE;
    default:
      break;
  }
  return FALSE;
}

int TSideDialog::Px(int design) const { return ::MulDiv(design, static_cast<int>(WindowDpi(hwnd_)), 96); }

void TSideDialog::SetClientSize(int width, int height) {
  RECT frame{0, 0, Px(width), Px(height)};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  ::SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - w) / 2,
                 work.top + (work.bottom - work.top - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TSideDialog::Place(int id, int x, int y, int width, int height) {
  ::SetWindowPos(Item(id), nullptr, Px(x), Px(y), Px(width), Px(height), SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring WindowTextOf(HWND hwnd) {
  const int len = ::GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(len) + 1, L'\0');
  const int got = ::GetWindowTextW(hwnd, text.data(), len + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}
