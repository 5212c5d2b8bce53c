#include "app/uFiles.h"

#include <windows.h>

#include <stdio.h>

#include <memory>

namespace {
struct FileCloser {
  void operator()(FILE* f) const { ::fclose(f); }
};
using UniqueFile = std::unique_ptr<FILE, FileCloser>;
}  // namespace

std::optional<std::string> ReadFileBytes(const TNativePath& file) {
  UniqueFile in(::_wfopen(file.c_str(), L"rb"));
  if (!in) return std::nullopt;
  std::string text;
  char buffer[65536];
  std::size_t n;
  while ((n = ::fread(buffer, 1, sizeof buffer, in.get())) > 0) text.append(buffer, n);
  if (::ferror(in.get())) return std::nullopt;
  return text;
}

bool WriteFileBytes(const TNativePath& file, std::string_view bytes) {
  FILE* out = ::_wfopen(file.c_str(), L"wb");
  if (!out) return false;
  const bool written = bytes.empty() || ::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return ::fclose(out) == 0 && written;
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
  UniqueFile f(::_wfopen(file.c_str(), L"r+b"));
  return static_cast<bool>(f);
}

bool MakeFolders(const TNativePath& folder) {
  const DWORD a = ::GetFileAttributesW(folder.c_str());
  if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const TNativePath parent = ParentPath(folder);
  // A drive ("C:") or the root ends the climb.
  if (!parent.empty() && parent != folder && parent.back() != L':' && !MakeFolders(parent)) return false;
  return ::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}
