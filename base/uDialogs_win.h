#pragma once
// The program's standard message dialog: four kinds with fixed captions, the buttons
// Yes, No, OK and Cancel, and the answer the user gave.

#include <windows.h>

#include <string>

enum class TMsgDlgType { Warning, Error, Information, Confirm };

// Button set of a dialog; combine with |.
enum TMsgDlgButtons : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbYesNoCancel = mbYes | mbNo | mbCancel,
  mbYesNo = mbYes | mbNo,
  mbOKCancel = mbOK | mbCancel,
};

// Which button closed the dialog; None when the dialog could not be shown.
enum class TModalResult { None, OK, Cancel, Yes, No };

// Shows `text` in a standard dialog of kind `type` with the given buttons, owned by
// `owner` (none: a standalone dialog, as before any window exists). Unsupported button
// sets fall back to the nearest one the system offers (OK alone when nothing fits).
TModalResult MessageDlg(const std::wstring& text, TMsgDlgType type, unsigned buttons,
                        HWND owner = nullptr);

// Caption of a dialog kind: "Warning", "Error", "Information" or "Confirm".
std::wstring DialogCaption(TMsgDlgType type);

// Tests replace the interactive dialog with a recorder; returns the handler that was in
// force. Null restores the real dialog.
using TMessageDlgHandler = TModalResult (*)(const std::wstring& text, TMsgDlgType type,
                                            unsigned buttons, HWND owner);
TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler handler);

// Registers the common-control classes that the program's windows use (tabs, bars,
// up-down, hot key, list and tree views, the extended combo box). Calling it again is
// harmless.
void InitCommonControlClasses();
