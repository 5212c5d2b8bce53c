// The CPU library on Windows: its texts from the executable's STRINGTABLE, and the live
// pin through SetProcessAffinityMask, and the processor groups of the live system.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/WinHandles_win.h"
#include "base/uDynCalls_win.h"
#include "base/uResStrings_win.h"
#include "cpuinfo/cxCpuLive.h"
#include "cpuinfo/cxCpuTexts_win.h"
#include "cpuinfo/cxCpuVendor.h"

namespace {

void CloseLibraryModule(HMODULE m) { ::FreeLibrary(m); }
using UniqueModule = UniqueHandle<HMODULE, CloseLibraryModule>;

// Every row of the texts table comes out of Zembra.exe's resources as the English text
// the portable build carries: the table survives the resource compiler (percent signs,
// exclamation marks, trailing blanks and all).
TEST(CpuLibWin, StringTableOfTheExecutableHoldsEveryRow) {
  const std::wstring exe = Widen(std::string("Z:") + ZEMBRA_BINARY_DIR + "/Zembra.exe");
  UniqueModule module(::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(module) << "cannot open " << Narrow(exe);
  cx::ForEachCpuText([&](uint16_t id, std::string_view text) {
    SCOPED_TRACE(id);
    const wchar_t* resource = nullptr;
    int n = ::LoadStringW(module.get(), id, reinterpret_cast<LPWSTR>(&resource), 0);
    ASSERT_GT(n, 0);
    EXPECT_EQ(Narrow(std::wstring(resource, static_cast<size_t>(n))), text);
  });
}

// A program without the library's STRINGTABLE (the command-line tool, these tests)
// keeps the English texts.
TEST(CpuLibWin, WithoutResourcesTheEnglishTextsStay) {
  cx::LoadCpuTextsFromResources();
  EXPECT_EQ(cx::CpuText(cx::IDS_CPU_YES), "Yes");
  EXPECT_EQ(cx::CpuText(cx::IDS_CPU_GENERIC_NAME), "x86 Family %d Model %d Stepping %d");
  cx::ResetCpuTexts();
  cx::SetCpuFormat({});
}

TEST(CpuLibWin, LivePinBindsTheProcessAndRestoresIt) {
  cx::CpuContextRef context = cx::MakeLiveCpuContext();
  cx::ResetCpuTexts();
  cx::SetCpuFormat({});
  DWORD_PTR before = 0, system = 0;
  ASSERT_TRUE(::GetProcessAffinityMask(::GetCurrentProcess(), &before, &system));
  uint32_t count = context->System().ProcessorCount();
  if (!context->MultiProcessor() || count > 32) GTEST_SKIP() << count << " processors";
  const uint8_t last = static_cast<uint8_t>(count - 1);
  {
    cx::TCpuAffinity pin(*context, last);
    DWORD_PTR during = 0;
    ::GetProcessAffinityMask(::GetCurrentProcess(), &during, &system);
    EXPECT_EQ(during, DWORD_PTR{1} << last);
  }
  DWORD_PTR after = 0;
  ::GetProcessAffinityMask(::GetCurrentProcess(), &after, &system);
  EXPECT_EQ(after, before);
  EXPECT_NE(cx::DetectVendor(context, last), cx::CpuVendor(0));
}

// The counts of every group agree with the older count on a machine of one group, and
// a group pin of the thread is undone to the affinity the thread had.
TEST(CpuLibWin, LiveGroupsCountAndPinTheThread) {
  auto system = cx::LiveSystem();
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  const uint32_t count = system->ProcessorCount();
  if (dyn::ProcessorGroupCount() == 1) {
    EXPECT_EQ(count, info.dwNumberOfProcessors);
  }
  const std::vector<uint32_t> groups = system->ProcessorGroupSizes();
  if (groups.empty()) GTEST_SKIP() << "no group affinity call";
  uint32_t sum = 0;
  for (uint32_t g : groups) sum += g;
  EXPECT_EQ(sum, count);
  auto get = dyn::GetThreadGroupAffinity();
  ASSERT_NE(get, nullptr);
  GROUP_AFFINITY before{}, during{}, after{};
  ASSERT_TRUE(get(::GetCurrentThread(), &before));
  const uint32_t last = std::min<uint32_t>(groups[0], sizeof(KAFFINITY) * 8) - 1;
  ASSERT_TRUE(system->SetThreadGroupAffinity(0, uint64_t{1} << last));
  get(::GetCurrentThread(), &during);
  EXPECT_EQ(during.Group, 0);
  EXPECT_EQ(during.Mask, KAFFINITY{1} << last);
  system->RestoreThreadGroupAffinity();
  get(::GetCurrentThread(), &after);
  EXPECT_EQ(after.Group, before.Group);
  EXPECT_EQ(after.Mask, before.Mask);
}

}  // namespace
