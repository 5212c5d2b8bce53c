#include "app/uFiles.h"

#include <windows.h>

#include "base/WinHandles_win.h"

namespace {

// Fails with the code of the step that failed, whatever later clean-up does to it.
bool FailWith(DWORD code) {
  ::SetLastError(code);
  return false;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    if (written == 0) return FailWith(ERROR_DISK_FULL);
    bytes.remove_prefix(written);
  }
  return true;
}

// The existing file, opened for writing; others may read it meanwhile.
UniqueFileHandle OpenExistingForWriting(const TNativePath& file) {
  return UniqueFileHandle(::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool SeekTo(HANDLE file, std::uint64_t offset) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  return ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != FALSE;
}

}  // namespace

TFileError LastFileError() { return ::GetLastError(); }

std::optional<std::string> ReadFileBytes(const TNativePath& file) {
  const UniqueFileHandle in(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!in) return std::nullopt;
  std::string text;
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(in.get(), buffer, sizeof buffer, &n, nullptr)) return std::nullopt;
    if (n == 0) break;
    text.append(buffer, n);
  }
  return text;
}

bool WriteFileBytes(const TNativePath& file, std::string_view bytes) {
  const UniqueFileHandle out(
      ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out) return false;
  if (!WriteAll(out.get(), bytes)) return FailWith(::GetLastError());
  return true;
}

bool WriteFileBytesAt(const TNativePath& file, std::uint64_t offset, std::string_view bytes) {
  const UniqueFileHandle out = OpenExistingForWriting(file);
  if (!out) return false;
  if (!SeekTo(out.get(), offset) || !WriteAll(out.get(), bytes) || !::FlushFileBuffers(out.get()))
    return FailWith(::GetLastError());
  return true;
}

bool ResizeFile(const TNativePath& file, std::uint64_t size) {
  const UniqueFileHandle out = OpenExistingForWriting(file);
  if (!out) return false;
  if (!SeekTo(out.get(), size) || !::SetEndOfFile(out.get())) return FailWith(::GetLastError());
  return true;
}

bool PathExists(const TNativePath& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsRegularFile(const TNativePath& path) {
  const DWORD a = ::GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool IsReadOnlyFile(const TNativePath& path) {
  const DWORD a = ::GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

bool RenameFile(const TNativePath& from, const TNativePath& to) {
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool RemoveFile(const TNativePath& path) { return ::DeleteFileW(path.c_str()) != FALSE; }

bool OpensForWriting(const TNativePath& file) {
  return static_cast<bool>(OpenExistingForWriting(file));
}

bool MakeFolders(const TNativePath& folder) {
  const DWORD a = ::GetFileAttributesW(folder.c_str());
  if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const TNativePath parent = ParentPath(folder);
  // A drive ("C:") or the root ends the climb.
  if (!parent.empty() && parent != folder && parent.back() != L':' && !MakeFolders(parent)) return false;
  return ::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}
