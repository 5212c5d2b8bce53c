#include "app/uFiles.h"

#include <fcntl.h>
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

// Fails with the code of the step that failed, whatever later clean-up does to it.
bool FailWith(int code) {
  errno = code;
  return false;
}

class TDescriptor {
 public:
  explicit TDescriptor(int fd) : fd_(fd) {}
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor() {
    if (fd_ >= 0) {
      const int saved = errno;
      ::close(fd_);
      errno = saved;
    }
  }
  int get() const { return fd_; }

 private:
  int fd_;
};
}  // namespace

TFileError LastFileError() { return static_cast<TFileError>(errno); }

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

bool WriteFileBytesAt(const TNativePath& file, std::uint64_t offset, std::string_view bytes) {
  const TDescriptor out(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
  if (out.get() < 0) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(out.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return FailWith(ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return ::fsync(out.get()) == 0;
}

bool ResizeFile(const TNativePath& file, std::uint64_t size) {
  const TDescriptor out(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
  if (out.get() < 0) return false;
  return ::ftruncate(out.get(), static_cast<off_t>(size)) == 0;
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
