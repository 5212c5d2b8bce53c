#include "app/uConfigSave_win.h"

#include "app/app_res.h"
#include "app/uVersion.h"
#include "base/uDialogs_win.h"
#include "base/uFillText.h"
#include "base/uResStrings_win.h"

namespace {

std::wstring FailureReason(const TConfigSaveResult& result) {
  using TFault = TConfigSaveResult::TFault;
  switch (result.fault) {
    case TFault::ReadOnly: return ResString(IDS_SAVE_READ_ONLY, L"The file is read-only.");
    case TFault::NotAFile: return ResString(IDS_SAVE_NOT_A_FILE, L"A folder or another object has the file's name.");
    default: break;
  }
  std::wstring reason = result.error ? SystemMessageText(result.error) : std::wstring();
  if (reason.empty()) reason = ResString(IDS_SAVE_NO_REASON, L"The system gave no reason.");
  return reason;
}

void ReportToEventLog(const std::wstring& text) {
  const HANDLE log = ::RegisterEventSourceW(nullptr, kProgramTitle);
  if (!log) return;
  const wchar_t* strings[] = {text.c_str()};
  ::ReportEventW(log, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 1, 0, strings, nullptr);
  ::DeregisterEventSource(log);
}

}  // namespace

std::wstring ConfigSaveFailureText(const TNativePath& file, const TConfigSaveResult& result) {
  return FillText(ResString(IDS_SAVE_FAILED, L"The settings could not be saved to %s."), {file}) + L"\r\n\r\n" +
         FailureReason(result) + L"\r\n\r\n" +
         ResString(IDS_SAVE_LOST, L"The changes made in this run were not saved.");
}

void SaveConfigAndReport(TSaveMoment moment, HWND owner) {
  const TConfigSaveResult result = SaveConfig();
  if (result.Saved()) return;
  const std::wstring text = ConfigSaveFailureText(ConfigFileName, result);
  if (moment == TSaveMoment::SessionEnd) ReportToEventLog(text);
  else MessageDlg(text, TMsgDlgType::Error, mbOK, owner);
}
