#include "base/uDialogs_win.h"

#include <commctrl.h>

#include "base/base_res.h"
#include "base/uResStrings_win.h"

namespace {

TMessageDlgHandler gHandler = nullptr;

UINT ButtonFlags(unsigned buttons) {
  const bool yes = buttons & mbYes, no = buttons & mbNo, ok = buttons & mbOK,
             cancel = buttons & mbCancel;
  if (yes && no) return cancel ? MB_YESNOCANCEL : MB_YESNO;
  if (ok && cancel) return MB_OKCANCEL;
  return MB_OK;
}

UINT IconFlags(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::Warning: return MB_ICONWARNING;
    case TMsgDlgType::Error: return MB_ICONERROR;
    case TMsgDlgType::Information: return MB_ICONINFORMATION;
    case TMsgDlgType::Confirm: return MB_ICONQUESTION;
  }
  return 0;
}

TModalResult FromId(int id) {
  switch (id) {
    case IDOK: return TModalResult::OK;
    case IDCANCEL: return TModalResult::Cancel;
    case IDYES: return TModalResult::Yes;
    case IDNO: return TModalResult::No;
    default: return TModalResult::None;
  }
}

}  // namespace

std::wstring DialogCaption(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::Warning: return ResString(IDS_DLG_WARNING, L"Warning");
    case TMsgDlgType::Error: return ResString(IDS_DLG_ERROR, L"Error");
    case TMsgDlgType::Information: return ResString(IDS_DLG_INFORMATION, L"Information");
    case TMsgDlgType::Confirm: return ResString(IDS_DLG_CONFIRM, L"Confirm");
  }
  return {};
}

TModalResult MessageDlg(const std::wstring& text, TMsgDlgType type, unsigned buttons, HWND owner) {
  if (gHandler) return gHandler(text, type, buttons, owner);
  // Standalone dialogs (the command-line actions) come to the front on their own.
  UINT flags = ButtonFlags(buttons) | IconFlags(type) | MB_SETFOREGROUND;
  if (!owner) flags |= MB_TASKMODAL;
  return FromId(::MessageBoxW(owner, text.c_str(), DialogCaption(type).c_str(), flags));
}

TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler handler) {
  TMessageDlgHandler old = gHandler;
  gHandler = handler;
  return old;
}

void InitCommonControlClasses() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                                           ICC_USEREX_CLASSES | ICC_HOTKEY_CLASS | ICC_BAR_CLASSES |
                                           ICC_UPDOWN_CLASS | ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
  ::InitCommonControlsEx(&icc);
}
