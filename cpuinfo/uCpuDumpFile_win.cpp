// A dump file on Windows: a folder told by its attributes, the opened handle's type
// checked before a byte is read (a named pipe or a device such as NUL or CON is no
// dump), then read to the size the system gave.
#include "cpuinfo/uCpuDumpFile.h"

#include <windows.h>

#include <new>

#include "base/WinHandles_win.h"
#include "base/uResStrings_win.h"

namespace cx {
namespace {

DumpFileResult SystemFault(DWORD code) {
  DumpFileResult result;
  result.fault = DumpFileFault::CannotRead;
  result.systemMessage = Narrow(SystemMessageText(code));
  while (!result.systemMessage.empty() && result.systemMessage.back() == '.') result.systemMessage.pop_back();
  return result;
}

}  // namespace

DumpFileResult ReadDumpFile(const std::string& utf8Path, std::uint64_t limit, std::string& text) {
  text.clear();
  const std::wstring path = Widen(utf8Path);
  DumpFileResult result;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    result.fault = DumpFileFault::Folder;
    return result;
  }
  UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return SystemFault(::GetLastError());
  switch (::GetFileType(file.get())) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_PIPE: result.fault = DumpFileFault::Pipe; return result;
    case FILE_TYPE_CHAR: result.fault = DumpFileFault::CharacterDevice; return result;
    default: result.fault = DumpFileFault::NotRegular; return result;
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) return SystemFault(::GetLastError());
  result.size = static_cast<std::uint64_t>(size.QuadPart);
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
    DWORD n = 0;
    if (!::ReadFile(file.get(), text.data() + result.read, static_cast<DWORD>(result.size - result.read), &n,
                    nullptr)) {
      const DWORD code = ::GetLastError();
      text.clear();
      return SystemFault(code);
    }
    if (n == 0) {
      text.clear();
      result.fault = DumpFileFault::Incomplete;
      return result;
    }
    result.read += n;
  }
  return result;
}

}  // namespace cx
