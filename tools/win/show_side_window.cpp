// show_side_window: opens or hides the side windows of a running Zembra from outside,
// for taking pictures of them by hand (scripts/screenshot-windows.sh). Not a test.
//   show_side_window open settings|statistics|about|cpu   the window, as its menu item does
//   show_side_window tab N                                 the settings window's tab N
//   show_side_window hide                                  every side window, as Esc does
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <cwctype>
#include <string>

#include "ui/forms_res.h"
#include "ui/ui_res.h"

namespace {
constexpr const wchar_t* kSideTitles[] = {L"Zembra - Settings", L"Zembra - Statistics", L"About",
                                          L"CPU Information"};

int CommandOf(const std::wstring& name) {
  if (name == L"settings") return IDM_SETTINGS;
  if (name == L"statistics") return IDM_STATISTICS;
  if (name == L"about") return IDM_ABOUT;
  if (name == L"cpu") return IDM_CPU_INFORMATION;
  return 0;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring action = argc > 1 ? argv[1] : L"";
  HWND widget = ::FindWindowW(L"TForm_Main", nullptr);
  if (!widget) {
    std::fwprintf(stderr, L"show_side_window: no Zembra window\n");
    return 1;
  }
  if (action == L"open" && argc > 2 && CommandOf(argv[2])) {
    ::PostMessageW(widget, WM_COMMAND, CommandOf(argv[2]), 0);
    return 0;
  }
  if (action == L"tab" && argc > 2 && std::iswdigit(argv[2][0])) {
    HWND settings = ::FindWindowW(nullptr, kSideTitles[0]);
    if (!settings) return 1;
    // TCM_SETCURFOCUS sends the change notifications the window answers, as a click does.
    ::SendMessageW(::GetDlgItem(settings, IDC_SET_TABS), TCM_SETCURFOCUS, std::wcstol(argv[2], nullptr, 10), 0);
    return 0;
  }
  if (action == L"hide") {
    for (const wchar_t* title : kSideTitles)
      if (HWND w = ::FindWindowW(nullptr, title)) ::PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
    return 0;
  }
  std::fwprintf(stderr, L"usage: show_side_window open settings|statistics|about|cpu | tab N | hide\n");
  return 2;
}
