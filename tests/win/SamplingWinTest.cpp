// Resource sampling against the live (Wine) system: load meter, memory status, WMI, the
// clock-speed counter method and the monitor's hand-over and stop.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "app/uConfig.h"
#include "tests/native/PerfDataFixture.h"
#include "base/uResStrings_win.h"
#include "sampling/uMemory_win.h"
#include "sampling/uPerfLib.h"
#include "sampling/uProcessorCounters.h"
#include "sampling/uPerfLibLive.h"
#include "sampling/uPowerInfo_win.h"
#include "sampling/uThreads_win.h"
#include "sampling/uWMI_win.h"

namespace {

using Clock = std::chrono::steady_clock;

// Serves this thread's messages until `done` or the time is up.
template <class Pred>
bool PumpUntil(Pred done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

TEST(LoadMeterLive, PinnedBusyThreadShowsItsProcessorNearlyFull) {
  TLoadMeter meter(DefaultPerfPlatform());
  meter.InitLoadMeter();
  const std::int32_t processors = meter.CountProcessors();
  ASSERT_GE(processors, 1);
  // Wine's performance data is empty: the processor information serves.
  EXPECT_NE(meter.ActiveSource(), TLoadMeter::Source::Undecided);
  const std::int32_t target = processors - 1;
  std::atomic<bool> stop{false};
  std::atomic<unsigned> sink{0};
  std::thread busy([&] {
    ::SetThreadAffinityMask(::GetCurrentThread(), DWORD_PTR{1} << target);
    unsigned spin = 0;
    while (!stop.load(std::memory_order_relaxed)) spin = spin * 3 + 1;
    sink = spin;
  });
  ::Sleep(200);
  meter.CollectLoadSample();
  ::Sleep(1000);
  std::vector<double> loads(processors);
  const double total = meter.SampleProcessorLoads(processors, loads.data());
  stop = true;
  busy.join();
  const double pinned = processors > 1 ? loads[target] : total;
  EXPECT_GT(pinned, 85.0);
  EXPECT_LE(pinned, 100.0);
  EXPECT_GE(total, 0.0);
  EXPECT_LE(total, 100.0);
}

TEST(LoadMeterLive, ProcessWideMeterAgreesWithTheSystem) {
  const TSharedLoadMeter::TAccess meter = ProcessLoadMeter().Lock();
  meter->InitLoadMeter();
  SYSTEM_INFO si{};
  ::GetSystemInfo(&si);
  EXPECT_TRUE(meter->IsWindows2000OrLater());
  EXPECT_EQ(meter->CountProcessors(), static_cast<std::int32_t>(si.dwNumberOfProcessors));
  EXPECT_EQ(meter->LoadInstanceCount(), meter->CountProcessors() + 1);
  EXPECT_THROW(meter->LoadFraction(meter->LoadInstanceCount()), EqvCpuUsage);
}

// The system's answers to the two queries this machine may not serve: the performance
// data (Wine: a block without objects) and the 9x statistics (absent on NT).
TEST(LoadMeterLive, SystemQueriesAnswerWithoutHarm) {
  IPerfPlatform& system = DefaultPerfPlatform();
  std::vector<std::uint8_t> buffer(kPerfBufferInitialSize);
  std::uint32_t returned = 0;
  long rc = system.QueryPerformanceData(buffer.data(), static_cast<std::uint32_t>(buffer.size()), returned);
  while (rc == kErrorMoreData) {
    buffer.resize(buffer.size() + kPerfBufferGrowth);
    rc = system.QueryPerformanceData(buffer.data(), static_cast<std::uint32_t>(buffer.size()), returned);
  }
  if (rc == kErrorSuccess) {
    PerfParsed parsed;
    const PerfParseResult r = ParsePerfData(buffer.data(), returned, -1, nullptr, parsed);
    EXPECT_TRUE(r == PerfParseResult::Ok || r == PerfParseResult::NoProcessorObject);
  }
  std::uint32_t usage = 0;
  EXPECT_FALSE(system.StartLegacyStatistics(usage));

  // A 9x meter over this system fails with the first of its messages.
  struct NinetyFive : IPerfPlatform {
    IPerfPlatform& real;
    explicit NinetyFive(IPerfPlatform& r) : real(r) {}
    bool QueryVersion(OsVersion& v) override {
      v = OsVersion{1, 4, 0};
      return true;
    }
    long QueryPerformanceData(std::uint8_t*, std::uint32_t, std::uint32_t&) override { return 2; }
    std::int32_t QueryProcessorIdleTimes(std::int64_t*, std::int32_t, std::int64_t&) override { return -1; }
    bool StartLegacyStatistics(std::uint32_t& u) override { return real.StartLegacyStatistics(u); }
    bool OpenLegacyStatData() override { return real.OpenLegacyStatData(); }
    std::uint32_t ReadLegacyUsage() override { return real.ReadLegacyUsage(); }
    void StopLegacyStatistics() override { real.StopLegacyStatistics(); }
  } legacy(system);
  TLoadMeter meter(legacy);
  meter.InitLoadMeter();
  try {
    meter.CollectLoadSample();
    ADD_FAILURE() << "9x statistics opened on this system";
  } catch (const EqvCpuUsage& e) {
    EXPECT_STREQ(e.what(), kMsgCannotStartStats);
  }
}

TEST(MemoryLive, FiguresAgreeWithTheSystem) {
  for (bool physical : {true, false}) {
    SCOPED_TRACE(physical ? "physical" : "page file");
    MEMORYSTATUSEX ms{};
    ms.dwLength = sizeof ms;
    ASSERT_TRUE(::GlobalMemoryStatusEx(&ms));
    const MemoryStatus st = ReadMemoryStatus(physical);
    const std::uint64_t total = physical ? ms.ullTotalPhys : ms.ullTotalPageFile;
    const std::uint64_t avail = physical ? ms.ullAvailPhys : ms.ullAvailPageFile;
    EXPECT_EQ(st.Total, total);
    EXPECT_NEAR(static_cast<double>(st.Available), static_cast<double>(avail), total * 0.05);
    ResourceSample s;
    SampleMemory(physical, s);
    EXPECT_NEAR(s.TotalMemoryMB, total / 1048576.0, 1e-6);
    EXPECT_GT(s.MemoryLoad, 0.0);
    EXPECT_LT(s.MemoryLoad, 100.0);
  }
  EXPECT_FALSE(LocaleDecimalSeparator().empty());
}

// The child process started by WmiDisabled.CounterMethodServes, with WMI switched off.
bool WmiDisabled() { return ::GetEnvironmentVariableA("ZEMBRA_WMI_CHILD", nullptr, 0) > 0; }

TEST(WmiLive, ProcessorSpeedAboveZero) {
  if (WmiDisabled()) GTEST_SKIP() << "WMI switched off in this process";
  TWMIProcessorInfo info;
  ASSERT_TRUE(info.TryRefresh());
  EXPECT_GT(info.CurrentClockSpeed, 0);
  EXPECT_GT(info.MaxClockSpeed, 0);
  ASSERT_TRUE(info.TryRefresh());  // the connection is reused
}

TEST(WmiLive, RejectedQueryAndEmptyResult) {
  if (WmiDisabled()) GTEST_SKIP() << "WMI switched off in this process";
  TWMIQuery q;
  q.Connect();
  try {
    q.ExecuteQuery(L"SELECT Nothing FROM");
    ADD_FAILURE() << "a malformed query was accepted";
  } catch (const EWMIQuery& e) {
    const std::string m = e.what();
    EXPECT_EQ(m.rfind("Failed to execute WMI query: SELECT Nothing FROM. Error: [EOle", 0), 0u) << m;
    EXPECT_NE(m.find("] "), std::string::npos) << m;
    EXPECT_NE(m.back(), ' ') << m;
  }
  // The connection survives a rejected query; a class without objects gives none.
  q.ExecuteQuery(L"SELECT Name FROM Zembra_NoSuchClass");
  EXPECT_FALSE(q.NextObject());
  q.ExecuteQuery(Widen(kProcessorSpeedQuery));
  ASSERT_TRUE(q.NextObject());
  TVariant speed;
  q.PropertyValue(L"CurrentClockSpeed", speed);
  EXPECT_GT(speed.ToInt32(), 0);
  // Not connected: the query fails with the fixed prefix.
  TWMIQuery unconnected;
  try {
    unconnected.ExecuteQuery(L"SELECT Nothing FROM");
    ADD_FAILURE() << "no exception";
  } catch (const EWMIQuery& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Failed to execute WMI query: SELECT Nothing FROM. Error: [EOleSysError] ", 0), 0u);
  }
}

TEST(WmiLive, FreedQueryLeavesNoApartmentOnItsThread) {
  if (WmiDisabled()) GTEST_SKIP() << "WMI switched off in this process";
  // On a thread of its own, as on the clock-speed thread. A single-threaded apartment
  // left behind would make the thread's later CoInitializeEx fail with RPC_E_CHANGED_MODE.
  bool connected = false;
  HRESULT later = E_FAIL;
  std::thread([&] {
    try {
      TWMIQuery q;
      q.Connect();
      connected = true;
    } catch (const std::exception&) {
    }
    later = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(later)) ::CoUninitialize();
  }).join();
  EXPECT_TRUE(connected);
  EXPECT_EQ(later, S_OK);
}

// Counts the speeds the clock thread hands over, and keeps the last.
struct SpeedSink {
  static inline std::atomic<int> messages{0};
  static inline std::atomic<std::int64_t> last{0};
  SpeedSink() { messages = 0; }
  static TCPUSpeed::SpeedCallback Callback() {
    return [](std::int64_t mhz) {
      last = mhz;
      ++messages;
    };
  }
};

// Run in a child process whose WMI is switched off (see the test below).
TEST(WmiDisabledChild, CounterMethodServes) {
  if (!WmiDisabled()) GTEST_SKIP() << "runs as the child of WmiDisabled.CounterMethodServes";
  TWMIProcessorInfo info;
  EXPECT_FALSE(info.TryRefresh());
  const double mhz = MeasureTscSpeed();
  EXPECT_GT(mhz, 100.0);
  EXPECT_LT(mhz, 8589.0);
  // The thread switches to the counter after the failed query and posts its speed.
  SpeedSink sink;
  WriteShared<&TConfig::UpdateSpeed>(false);
  WriteShared<&TConfig::AppTrayMode>(false);
  {
    TCPUSpeed speed(SpeedSink::Callback(), Config);
    speed.Resume();
    ASSERT_TRUE(PumpUntil([&] { return SpeedSink::messages.load() > 0; }, std::chrono::seconds(20)));
    EXPECT_EQ(speed.Source(), TClockSource::Counter);
    EXPECT_EQ(SpeedSink::last.load(), RoundHalfEven(speed.Speed()));
    EXPECT_GT(SpeedSink::last.load(), 100);
    speed.Terminate();
  }
  // UpdateSpeed off: measured once only.
  EXPECT_EQ(SpeedSink::messages.load(), 1);

  // Measuring all the time: a stop in the middle of a measurement ends it at once.
  WriteShared<&TConfig::UpdateSpeed>(true);
  auto busy = std::make_unique<TCPUSpeed>(SpeedSink::Callback(), Config);
  busy->Resume();
  ::Sleep(1200);  // inside the second or third half-second count
  const auto t0 = Clock::now();
  busy->Terminate();
  busy.reset();
  EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(400));
}

// WMI switched off in a child process: the DLL override that removes wbemprox. Wine
// takes WINEDLLOVERRIDES from the Unix environment only, so the child gets the same
// override through the per-program registry form, under a name of its own.
TEST(WmiDisabled, CounterMethodServes) {
  if (WmiDisabled()) GTEST_SKIP() << "already the child";
  if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
    GTEST_SKIP() << "switching WMI off this way needs Wine";
  wchar_t exe[MAX_PATH], temp[MAX_PATH];
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring childName = L"zembra_wmi_off.exe";
  const std::wstring child = std::wstring(temp) + childName;
  ASSERT_TRUE(::CopyFileW(exe, child.c_str(), FALSE));
  const std::wstring appKey = L"Software\\Wine\\AppDefaults\\" + childName;
  {
    UniqueKey key;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, (appKey + L"\\DllOverrides").c_str(), 0, nullptr, 0,
                                KEY_SET_VALUE, nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    // The power information goes too, so that the thread comes to the counter.
    const wchar_t disabled[] = L"";
    for (const wchar_t* dll : {L"wbemprox", L"powrprof"})
      ASSERT_EQ(::RegSetValueExW(key.get(), dll, 0, REG_SZ, reinterpret_cast<const BYTE*>(disabled),
                                 sizeof disabled),
                ERROR_SUCCESS);
  }
  std::wstring cmd = L"\"" + child + L"\" --gtest_filter=WmiDisabledChild.CounterMethodServes";
  ASSERT_TRUE(::SetEnvironmentVariableW(L"ZEMBRA_WMI_CHILD", L"1"));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const BOOL ok =
      ::CreateProcessW(child.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  ::SetEnvironmentVariableW(L"ZEMBRA_WMI_CHILD", nullptr);
  DWORD code = 1;
  if (ok) {
    UniqueKernelHandle process(pi.hProcess), thread(pi.hThread);
    if (::WaitForSingleObject(process.get(), 90000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "the child did not end";
      ::TerminateProcess(process.get(), 1);  // ours, by its handle
      ::WaitForSingleObject(process.get(), 5000);
    }
    ::GetExitCodeProcess(process.get(), &code);
  }
  ::RegDeleteTreeW(HKEY_CURRENT_USER, appKey.c_str());
  ::DeleteFileW(child.c_str());
  ASSERT_TRUE(ok);
  EXPECT_EQ(code, 0u) << "the child test failed";
}

// Wine has no "Processor Information" counters: their first reading fails, and the clock
// thread goes on to the power information (the test below).
TEST(ClockSpeedLive, ProcessorCountersFailUnderWine) {
  if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
    GTEST_SKIP() << "a system with the counters reads them";
  TProcessorCounters counters(DefaultPerfPlatform());
  EXPECT_EQ(counters.Read(), TCounterReading::Failed);
}

TEST(ClockSpeedLive, PowerInformationServesAndTheLastMessageIsTheCurrentSpeed) {
  if (WmiDisabled()) GTEST_SKIP();
  const double direct = TPowerInformation().HighestCurrentMhz();
  EXPECT_GT(direct, 100.0);
  SpeedSink sink;
  WriteShared<&TConfig::UpdateSpeed>(true);
  WriteShared<&TConfig::AppTrayMode>(false);
  TCPUSpeed speed(SpeedSink::Callback(), Config);
  EXPECT_EQ(speed.Speed(), -1.0);
  speed.Resume();
  ASSERT_TRUE(PumpUntil([&] { return SpeedSink::messages.load() >= 1; }, std::chrono::seconds(30)));
  EXPECT_EQ(speed.Source(), TClockSource::PowerInformation);
  EXPECT_GT(SpeedSink::last.load(), 100);
  // Several measurements later, the thread ended: the last speed handed over is the
  // current one (it is handed over only when the rounded speed changes).
  PumpUntil([] { return false; }, std::chrono::milliseconds(2600));
  ASSERT_TRUE(speed.StopAndWaitFor(5000));
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(SpeedSink::last.load(), RoundHalfEven(speed.Speed()));
  std::printf("clock speed %.0f MHz through the power information, %d message(s) in 2.7 s\n", speed.Speed(),
              SpeedSink::messages.load());
}

TEST(MonitorLive, HandsSamplesToTheGuiThreadAndStopsWithAPendingHandOver) {
  WriteShared<&TConfig::Rate>(std::uint16_t{50});
  WriteShared<&TConfig::DisplayMemory>(true);
  ProcessLoadMeter().Lock()->InitLoadMeter();
  const DWORD gui = ::GetCurrentThreadId();
  std::atomic<int> presented{0};
  std::atomic<bool> wrongThread{false};
  ResourceSample seen;
  auto monitor = std::make_unique<TResMonitor>(Config, ProcessLoadMeter());
  monitor->SetPresentCallback([&](const ResourceSample& s) {
    if (::GetCurrentThreadId() != gui) wrongThread = true;
    seen = s;
    ++presented;
  });
  ProcessLoadMeter().Lock()->CollectLoadSample();
  monitor->Resume();
  ASSERT_TRUE(PumpUntil([&] { return presented.load() >= 3; }, std::chrono::seconds(20)));
  EXPECT_FALSE(wrongThread.load());
  EXPECT_GE(seen.ProcessorCount, 1);
  EXPECT_EQ(seen.ProcessorLoads.size(), static_cast<std::size_t>(seen.ProcessorCount));
  EXPECT_GE(seen.CpuLoad, 0.0);
  EXPECT_LE(seen.CpuLoad, 100.0);
  EXPECT_GT(seen.TotalMemoryMB, 0.0);
  EXPECT_GE(seen.Statistics.SampleCount, 1u);

  // Statistics from the GUI thread, and a reset while the monitor runs.
  EXPECT_GE(monitor->Statistics().SampleCount, 3u);
  monitor->ResetStatistics();
  EXPECT_EQ(monitor->Statistics().SampleCount, 0u);

  // Stop without serving messages: the monitor is (or soon is) blocked in a hand-over.
  const std::uint32_t cycles = monitor->CycleCount();
  ::Sleep(300);
  EXPECT_LE(monitor->CycleCount(), cycles + 1);  // it waits for the GUI thread
  const auto t0 = Clock::now();
  monitor->Terminate();
  monitor.reset();
  EXPECT_LT(Clock::now() - t0, std::chrono::seconds(5));
}

// A registry source built on each query: the wall clock's time and two processors half
// idle since it was made; while `broken` is set the block has no "Processor" object, so
// every collection raises.
class TFlakySource final : public IPerfPlatform {
 public:
  std::atomic<bool> broken{false};
  bool QueryVersion(OsVersion& v) override {
    v = OsVersion{2, 5, 1};
    return true;
  }
  long QueryPerformanceData(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& returned) override {
    SYSTEMTIME st;
    ::GetSystemTime(&st);
    const fixture::Time t{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
    const std::int64_t idle = static_cast<std::int64_t>(::GetTickCount64() - start_) * 10000 / 2;
    fixture::Object object;
    if (broken) {
      object.TitleIndex = 230;
      object.Instances.push_back(1);
    } else {
      object.Instances.assign(3, idle);
    }
    const std::vector<std::uint8_t> bytes = fixture::Build({object}, t).Bytes;
    if (bytes.size() > size) return kErrorMoreData;
    std::memcpy(buffer, bytes.data(), bytes.size());
    returned = static_cast<std::uint32_t>(bytes.size());
    return kErrorSuccess;
  }
  std::int32_t QueryProcessorIdleTimes(std::int64_t*, std::int32_t, std::int64_t&) override { return -1; }
  bool StartLegacyStatistics(std::uint32_t&) override { return false; }
  bool OpenLegacyStatData() override { return false; }
  std::uint32_t ReadLegacyUsage() override { return 0; }
  void StopLegacyStatistics() override {}

 private:
  ULONGLONG start_ = ::GetTickCount64();
};

TEST(MonitorLive, FailingCyclesLeaveTheMonitorRunning) {
  WriteShared<&TConfig::Rate>(std::uint16_t{50});
  TFlakySource source;
  TSharedLoadMeter meter(source);
  meter.Lock()->InitLoadMeter();
  std::atomic<int> presented{0};
  std::atomic<double> load{-1};
  auto monitor = std::make_unique<TResMonitor>(Config, meter);
  monitor->SetPresentCallback([&](const ResourceSample& s) {
    load = s.CpuLoad;
    ++presented;
  });
  meter.Lock()->CollectLoadSample();
  monitor->Resume();
  ASSERT_TRUE(PumpUntil([&] { return presented.load() >= 2; }, std::chrono::seconds(10)));
  source.broken = true;
  ASSERT_TRUE(PumpUntil([&] { return monitor->FailedCycles() >= 3; }, std::chrono::seconds(10)));
  const int before = presented.load();
  source.broken = false;
  EXPECT_TRUE(PumpUntil([&] { return presented.load() >= before + 2; }, std::chrono::seconds(10)));
  EXPECT_FALSE(monitor->Finished());
  EXPECT_NEAR(load.load(), 50.0, 25.0);  // half idle, read over whole cycles
  monitor->Terminate();
  monitor.reset();
}

// A file may hold Rate=0: the monitor still samples at the slider's fastest, every
// 100 ms, not as fast as its sleep allows (every 10 ms).
TEST(MonitorLive, StoredRateBelowTheSliderRangeSamplesAtItsFloor) {
  TConfig settings;
  settings.Rate = 0;
  settings.DisplayMemory = false;
  ProcessLoadMeter().Lock()->InitLoadMeter();
  auto monitor = std::make_unique<TResMonitor>(settings, ProcessLoadMeter());
  monitor->SetPresentCallback([](const ResourceSample&) {});
  ProcessLoadMeter().Lock()->CollectLoadSample();
  monitor->Resume();
  PumpUntil([] { return false; }, std::chrono::milliseconds(1000));
  const std::uint32_t cycles = monitor->CycleCount();
  monitor->Terminate();
  monitor.reset();
  EXPECT_GE(cycles, 2u);
  EXPECT_LE(cycles, 12u);
  EXPECT_EQ(settings.Rate, 0);  // the record keeps what the file holds
}

TEST(MonitorLive, AThreadNeverStartedIsReleasedWithoutRunning) {
  std::atomic<int> presented{0};
  {
    TResMonitor monitor(Config, ProcessLoadMeter());
    monitor.SetPresentCallback([&](const ResourceSample&) { ++presented; });
    TCPUSpeed speed(nullptr, Config);
  }
  EXPECT_EQ(presented.load(), 0);
}

}  // namespace
