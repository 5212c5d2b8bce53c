#pragma once
// Reading a dump file whole, and nothing that only looks like one: a regular file of at
// most a stated size, read to its end or refused. A pipe, a device or a socket is named
// and refused before anything waits on it; a file over the limit is refused before any
// memory is taken for it; a read that stops short of the size the system gave is an
// error, not a shorter dump. The _posix and _win files hold the system's side.

#include <cstdint>
#include <string>

namespace cx {

// The most a dump file may hold. A dump of 1,024 processors takes under 10 MB.
constexpr std::uint64_t kMaxDumpFileBytes = std::uint64_t{64} << 20;

enum class DumpFileFault {
  None,
  Folder,
  Pipe,             // a FIFO or a named pipe
  CharacterDevice,  // /dev/zero, a terminal, NUL, CON
  BlockDevice,
  Socket,
  NotRegular,       // any other kind of file
  TooLarge,         // `size` holds its size
  CannotRead,       // opening or reading failed: `systemMessage` says why
  Incomplete,       // the file ended after `read` of its `size` bytes
  OutOfMemory,
};

struct DumpFileResult {
  DumpFileFault fault = DumpFileFault::None;
  std::string systemMessage;  // the system's own text for CannotRead, in UTF-8
  std::uint64_t size = 0;
  std::uint64_t read = 0;
};

// Reads the file at `utf8Path` into `text` when it is a regular file of at most `limit`
// bytes; else leaves `text` empty and says what stood in the way.
DumpFileResult ReadDumpFile(const std::string& utf8Path, std::uint64_t limit, std::string& text);

}  // namespace cx
