#include "ui/uHistoryCsv_win.h"

#include "app/uFiles.h"
#include "base/WinHandles_win.h"
#include "base/uFillText.h"
#include "base/uResStrings_win.h"
#include "ui/ui_res.h"

DWORD WriteHistoryFile(const std::wstring& path, std::string_view bytes) {
  if (IsReadOnlyFile(path)) return ERROR_ACCESS_DENIED;
  const std::wstring temporary = path + L".tmp";
  DWORD error = 0;
  if (!WriteFileBytes(temporary, bytes)) {
    error = ::GetLastError();
    RemoveFile(temporary);
  } else if (!RenameFile(temporary, path)) {
    error = ::GetLastError();
    RemoveFile(temporary);
    // The system says only "access denied" when another program holds the file open
    // without letting it be replaced; the user is better told that it is in use.
    if (error == ERROR_ACCESS_DENIED && IsRegularFile(path)) {
      const UniqueFileHandle probe(::CreateFileW(path.c_str(), DELETE,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!probe && ::GetLastError() == ERROR_SHARING_VIOLATION) error = ERROR_SHARING_VIOLATION;
    }
  } else {
    return 0;
  }
  return error != 0 ? error : ERROR_WRITE_FAULT;
}

std::wstring HistorySaveFailedText(const std::wstring& path, DWORD error) {
  const std::wstring message =
      ResString(IDS_HISTORY_SAVE_FAILED, L"The history could not be saved to\r\r%s\r\r%s");
  return FillText(message, {path, SystemMessageText(error)});
}
