#pragma once
// The history file put on the disk whole or not at all.

#include <windows.h>

#include <string>
#include <string_view>

// Writes `bytes` as the file `path`: first beside it as `path` + ".tmp", then renamed over
// it, so that the file appears under its name only once all of it is written. A read-only
// file at `path` is refused (ERROR_ACCESS_DENIED), as Windows refuses to rename over one
// and Wine would not. A step that fails removes the temporary file and leaves whatever
// stood at `path` as it was. 0, or the system's code of the step that failed
// (ERROR_SHARING_VIOLATION for a file another program holds open).
DWORD WriteHistoryFile(const std::wstring& path, std::string_view bytes);

// The message of a failed save, the file and the system's reason filled into the
// STRINGTABLE's pattern (its first %s the file, its second the reason).
std::wstring HistorySaveFailedText(const std::wstring& path, DWORD error);
