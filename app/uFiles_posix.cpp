#include "app/uFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

std::optional<std::string> ReadFileBytes(const TNativePath& file) {
  UniqueFile in(std::fopen(file.c_str(), "rb"));
  if (!in) return std::nullopt;
  std::string text;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) text.append(buffer, n);
  if (std::ferror(in.get())) return std::nullopt;
  return text;
}

bool WriteFileBytes(const TNativePath& file, std::string_view bytes) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return false;
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

bool PathExists(const TNativePath& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const TNativePath& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsReadOnlyFile(const TNativePath& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

bool RenameFile(const TNativePath& from, const TNativePath& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const TNativePath& path) { return ::unlink(path.c_str()) == 0; }

bool OpensForWriting(const TNativePath& file) {
  UniqueFile f(std::fopen(file.c_str(), "r+b"));
  return static_cast<bool>(f);
}

bool MakeFolders(const TNativePath& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const TNativePath parent = ParentPath(folder);
  if (!parent.empty() && parent != folder && !MakeFolders(parent)) return false;
  return ::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST;
}
