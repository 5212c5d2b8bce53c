// A long run of the widget at its fastest rate (100 ms) with the tray readout on, once with
// the numeric and once with the colour-bar tray icons: afterwards it still answers and
// draws, and its memory is where it was after the first hundred samples.
// Each of the two runs lasts until ZEMBRA_SOAK_SAMPLES samples (default 1,600) or
// ZEMBRA_SOAK_SECONDS (default 160 s), whichever comes first, well inside the test's
// time limit on a busy machine.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/Driver.h"
#include "tests/e2e/WidgetE2E.h"
#include "ui/forms_res.h"
#include "ui/ui_res.h"

using namespace e2e;

namespace {

constexpr std::uint32_t kLineColor = 0x000000FF;
// Growth allowed over the run: heap pages the allocator keeps after the first hundred
// samples. One leaked icon per sample would add megabytes within seconds.
constexpr SIZE_T kAllowedGrowth = 1024 * 1024;

int EnvOr(const char* name, int fallback) {
  const char* v = std::getenv(name);
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : fallback;
}
int SoakSeconds() { return EnvOr("ZEMBRA_SOAK_SECONDS", 160); }
long long SoakSamples() { return EnvOr("ZEMBRA_SOAK_SAMPLES", 1600); }

// The statistics window of the process, opened through the widget's menu command.
HWND OpenStatistics(DWORD pid, HWND main) {
  ::PostMessageW(main, WM_COMMAND, IDM_STATISTICS, 0);
  HWND found = nullptr;
  WaitUntil([&] {
    for (HWND h : WindowsOfProcess(pid, nullptr, true))
      if (WindowText(h) == L"Zembra - Statistics") found = h;
    return found != nullptr;
  });
  return found;
}

// The sample count the statistics window shows; -1 while it shows none.
long long Samples(HWND statistics) {
  wchar_t text[64] = {};
  DWORD_PTR got = 0;
  ::SendMessageTimeoutW(::GetDlgItem(statistics, IDC_LABEL_SAMPLES), WM_GETTEXT, 64,
                        reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &got);
  wchar_t* end = nullptr;
  const long long n = std::wcstoll(text, &end, 10);
  return end != text ? n : -1;
}

TEST(WidgetSoakE2E, PagefileUsageCounterMoves) {
  // The counter that the soak relies on reflects memory a process takes.
  const SIZE_T before = PagefileUsage(::GetCurrentProcess());
  std::vector<char> block(16 * 1024 * 1024, 1);
  const SIZE_T after = PagefileUsage(::GetCurrentProcess());
  EXPECT_GT(before, 0u);
  EXPECT_GE(after, before + block.size() / 2);
}

class WidgetSoak : public testing::TestWithParam<bool> {};

TEST_P(WidgetSoak, ManySamplesLeaveMemoryFlat) {
  const bool numeric = GetParam();
  ScratchDir dir(numeric ? "WidgetSoakNumeric" : "WidgetSoakColorBar");
  WriteText(dir.ini(), WidgetIni({{"Rate", "100"},  // the shortest period the monitor keeps
                                  {"NumericTrayIcons", numeric ? "1" : "0"},
                                  {"HideTrayWhenVisible", "0"},
                                  {"DisplayMemory", "1"},
                                  {"DisplayEachCPU", "1"},
                                  {"Transparency", "0"},
                                  {"AlphaBlend", "0"},
                                  // Every processor line in the one colour: on a busy machine the
                                  // lines lie on top of each other, and the last drawn is seen.
                                  {"GraphCPUColor1", std::to_string(kLineColor)},
                                  {"GraphCPUColor2", std::to_string(kLineColor)},
                                  {"GraphCPUColor3", std::to_string(kLineColor)},
                                  {"GraphCPUColor4", std::to_string(kLineColor)},
                                  {"PosX", "200"},
                                  {"PosY", "200"}}));
  ZembraProcess z;
  HWND main = StartVisible(z, dir);
  ASSERT_NE(main, nullptr);
  HWND statistics = OpenStatistics(z.pid(), main);
  ASSERT_NE(statistics, nullptr);

  ASSERT_TRUE(WaitUntil([&] { return Samples(statistics) >= 100; }, 20s));
  const SIZE_T baseline = PagefileUsageOf(z.pid());
  const long long baselineSamples = Samples(statistics);
  ASSERT_GT(baseline, 0u);

  SIZE_T peak = baseline;
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::seconds(SoakSeconds());
  while (std::chrono::steady_clock::now() < end && Samples(statistics) - baselineSamples < SoakSamples()) {
    ::Sleep(1000);
    ASSERT_TRUE(z.Running());
    peak = std::max(peak, PagefileUsageOf(z.pid()));
  }
  const long long elapsed =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  const long long samples = Samples(statistics);
  const SIZE_T final = PagefileUsageOf(z.pid());
  std::printf("  %s icons: %lld samples; page-file usage %llu KB after %lld samples, %llu KB at the end, "
              "peak %llu KB\n",
              numeric ? "numeric" : "colour-bar", samples, static_cast<unsigned long long>(baseline / 1024),
              baselineSamples, static_cast<unsigned long long>(final / 1024),
              static_cast<unsigned long long>(peak / 1024));
  // Ten a second at 100 ms; half of that on a machine busy with other work.
  EXPECT_GE(samples - baselineSamples, std::min(SoakSamples(), 5LL * elapsed)) << "the monitor kept sampling";
  EXPECT_LE(final, baseline + kAllowedGrowth);

  // Still answers and still draws the processor line.
  DWORD_PTR ignored = 0;
  EXPECT_NE(::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored), 0);
  const RECT r = WindowRectOf(main);
  const RECT chart{0, 24, (r.right - r.left) - 40, 100};
  EXPECT_TRUE(WaitUntil([&] { return CaptureScreen(r).Count(kLineColor, chart) > 20; }, 5s));
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

INSTANTIATE_TEST_SUITE_P(TrayIcons, WidgetSoak, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Numeric" : "ColorBar";
                         });

}  // namespace
