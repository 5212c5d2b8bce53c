#include "base/SideFormsDialog_win.h"

#include "base/uBoldFont_win.h"
#include "base/uDynCalls_win.h"
#include "base/uHandlerErrors_win.h"

#include <exception>
#include <string>
#include <utility>

TSideDialog::~TSideDialog() {
  // A window still alive is detached first: its last messages go to the dialog manager.
  if (hwnd_) {
    ::SetWindowLongPtrW(hwnd_, DWLP_USER, 0);
    ::DestroyWindow(hwnd_);
  }
}

bool TSideDialog::Create(HINSTANCE instance, HWND owner, int templateId) {
  instance_ = instance;
  hwnd_ = ::CreateDialogParamW(instance, MAKEINTRESOURCEW(templateId), owner, DialogProc,
                               reinterpret_cast<LPARAM>(this));
  if (!hwnd_) return false;
  // The program's icon on the title bar and the taskbar button (shared: nothing to free).
  for (auto [which, size] : {std::pair{ICON_SMALL, 16}, std::pair{ICON_BIG, 32}}) {
    if (HANDLE icon = ::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, Px(size), Px(size), LR_SHARED))
      ::SendMessageW(hwnd_, WM_SETICON, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(icon));
  }
  return true;
}

UniqueFont TSideDialog::SetBoldFont(std::initializer_list<int> ids) {
  UniqueFont bold = MakeBoldLike(reinterpret_cast<HFONT>(::SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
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

namespace {

// The messages whose answer is the dialog procedure's value itself; every other answer
// goes through DWLP_MSGRESULT.
bool AnsweredDirectly(UINT msg) {
  switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}

}  // namespace

INT_PTR CALLBACK TSideDialog::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = msg == WM_INITDIALOG ? reinterpret_cast<TSideDialog*>(lParam)
                                    : reinterpret_cast<TSideDialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
  if (!self) return FALSE;
  NoteSessionMessage(msg, wParam);
  INT_PTR answer = FALSE;
  // The barrier: no exception crosses into the dialog manager's frames; the message gets
  // the dialog manager's default (FALSE) and the window goes on.
  try {
    answer = self->Dispatch(hwnd, msg, wParam, lParam);
  } catch (const std::exception& e) {
    ReportHandlerException(msg, e.what());
    answer = FALSE;
  } catch (...) {
    ReportHandlerException(msg, nullptr);
    answer = FALSE;
  }
  if (msg == WM_NCDESTROY) {
    // The window dies with its owner, perhaps before this object: forget it here.
    ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    self->hwnd_ = nullptr;
  }
  return answer;
}

INT_PTR TSideDialog::Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    hwnd_ = hwnd;
    OnCreate();
    return TRUE;
  }
  INT_PTR result = 0;
  if (OnMessage(msg, wParam, lParam, result)) {
    if (AnsweredDirectly(msg)) return result;
    ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
  }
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
