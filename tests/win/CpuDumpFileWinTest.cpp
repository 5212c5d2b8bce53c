// The dump file on Windows: only a disk file of at most the limit is read, to its end; a
// folder, a device and a named pipe are named and refused before anything waits on them,
// and a file that cannot be opened says the system's reason.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/WinHandles_win.h"
#include "base/uResStrings_win.h"
#include "cpuinfo/uCpuDumpFile.h"

namespace cx {
namespace {

std::string TempPath(const wchar_t* name) {
  wchar_t dir[MAX_PATH];
  ::GetTempPathW(MAX_PATH, dir);
  return Narrow(std::wstring(dir) + name);
}

TEST(CpuDumpFileWin, OnlyBoundedDiskFilesAreRead) {
  const std::string file = TempPath(L"zembra-dump-file.txt");
  {
    UniqueFileHandle h(::CreateFileW(Widen(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(h);
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(h.get(), "CPUID 00000000", 14, &written, nullptr));
  }
  std::string text;
  EXPECT_EQ(ReadDumpFile(file, 1024, text).fault, DumpFileFault::None);
  EXPECT_EQ(text, "CPUID 00000000");
  const DumpFileResult over = ReadDumpFile(file, 13, text);
  EXPECT_EQ(over.fault, DumpFileFault::TooLarge);
  EXPECT_EQ(over.size, 14u);
  EXPECT_TRUE(text.empty());
  ::DeleteFileW(Widen(file).c_str());

  const DumpFileResult missing = ReadDumpFile(file, 1024, text);
  EXPECT_EQ(missing.fault, DumpFileFault::CannotRead);
  EXPECT_FALSE(missing.systemMessage.empty());
  EXPECT_NE(missing.systemMessage.back(), '.');

  EXPECT_EQ(ReadDumpFile(TempPath(L""), 1024, text).fault, DumpFileFault::Folder);
  EXPECT_EQ(ReadDumpFile("NUL", 1024, text).fault, DumpFileFault::CharacterDevice);

  // A pipe whose server never writes: refused at once, not read.
  const std::wstring pipeName = L"\\\\.\\pipe\\zembra-dump-file-" + std::to_wstring(::GetCurrentProcessId());
  UniqueFileHandle server(::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                             4096, 4096, 0, nullptr));
  ASSERT_TRUE(server);
  EXPECT_EQ(ReadDumpFile(Narrow(pipeName), 1024, text).fault, DumpFileFault::Pipe);
}

}  // namespace
}  // namespace cx
