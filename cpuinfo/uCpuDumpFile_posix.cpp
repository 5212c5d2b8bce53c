// A dump file on Linux: its kind checked by stat before it is opened (opening a FIFO
// without a writer would wait for one), opened without blocking and checked again on
// the open descriptor, then read to the size fstat gave.
#include "cpuinfo/uCpuDumpFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace cx {
namespace {

DumpFileFault KindFault(mode_t mode) {
  if (S_ISREG(mode)) return DumpFileFault::None;
  if (S_ISDIR(mode)) return DumpFileFault::Folder;
  if (S_ISFIFO(mode)) return DumpFileFault::Pipe;
  if (S_ISCHR(mode)) return DumpFileFault::CharacterDevice;
  if (S_ISBLK(mode)) return DumpFileFault::BlockDevice;
  if (S_ISSOCK(mode)) return DumpFileFault::Socket;
  return DumpFileFault::NotRegular;
}

DumpFileResult SystemFault(int code) {
  DumpFileResult result;
  result.fault = DumpFileFault::CannotRead;
  result.systemMessage = std::strerror(code);
  return result;
}

class TDescriptor {
 public:
  explicit TDescriptor(int fd) : fd_(fd) {}
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

DumpFileResult ReadDumpFile(const std::string& utf8Path, std::uint64_t limit, std::string& text) {
  text.clear();
  struct stat info {};
  if (::stat(utf8Path.c_str(), &info) != 0) return SystemFault(errno);
  DumpFileResult result;
  if ((result.fault = KindFault(info.st_mode)) != DumpFileFault::None) return result;

  TDescriptor fd(::open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return SystemFault(errno);
  if (::fstat(fd.get(), &info) != 0) return SystemFault(errno);
  if ((result.fault = KindFault(info.st_mode)) != DumpFileFault::None) return result;  // replaced meanwhile

  result.size = static_cast<std::uint64_t>(info.st_size);
  if (result.size > limit) {
    result.fault = DumpFileFault::TooLarge;
    return result;
  }
  try {
    text.resize(static_cast<std::size_t>(result.size));
  } catch (const std::bad_alloc&) {
    result.fault = DumpFileFault::OutOfMemory;
    return result;
  }
  while (result.read < result.size) {
    const ssize_t n = ::read(fd.get(), text.data() + result.read, static_cast<std::size_t>(result.size - result.read));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int code = errno;
      text.clear();
      return SystemFault(code);
    }
    if (n == 0) {
      text.clear();
      result.fault = DumpFileFault::Incomplete;
      return result;
    }
    result.read += static_cast<std::uint64_t>(n);
  }
  return result;
}

}  // namespace cx
