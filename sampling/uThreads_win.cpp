#include "sampling/uThreads_win.h"

#include <intrin.h>

#include <atomic>
#include <mutex>

#include "app/uConfig.h"
#include "sampling/uMemory_win.h"
#include "sampling/uPerfLib.h"
#include "sampling/uPerfLibLive.h"
#include "sampling/uProcessorCounters.h"
#include "sampling/uPowerInfo_win.h"
#include "sampling/uProcessWatch.h"
#include "sampling/uWMI_win.h"

// --- TBackgroundThread -------------------------------------------------------------------

TBackgroundThread::TBackgroundThread()
    : stopEvent_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      thread_(::CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr)) {}

TBackgroundThread::~TBackgroundThread() { StopAndWait(); }

DWORD WINAPI TBackgroundThread::ThreadProc(void* self) {
  auto* t = static_cast<TBackgroundThread*>(self);
  if (t->Terminated()) return 0;  // released without ever being started
  try {
    t->Execute();
  } catch (...) {
    // A background thread ends silently when its loop raises.
  }
  return 0;
}

void TBackgroundThread::Resume() {
  if (!started_ && thread_) {
    started_ = true;
    ::ResumeThread(thread_.get());
  }
}

void TBackgroundThread::StopAndWait() {
  if (joined_) return;
  joined_ = true;
  Terminate();
  if (!thread_) return;
  if (!started_) {
    started_ = true;
    ::ResumeThread(thread_.get());  // sees the stop at once and returns
    ::WaitForSingleObject(thread_.get(), INFINITE);
    return;
  }
  WaitForEnd();
}

bool TBackgroundThread::StopAndWaitFor(DWORD ms) {
  if (joined_ || !thread_ || !started_) {
    StopAndWait();
    return true;
  }
  Terminate();
  if (::WaitForSingleObject(thread_.get(), ms) != WAIT_OBJECT_0) return false;
  joined_ = true;
  return true;
}

void TBackgroundThread::WaitForEnd() { ::WaitForSingleObject(thread_.get(), INFINITE); }

bool TBackgroundThread::SleepOrStop(DWORD ms) const {
  return ::WaitForSingleObject(stopEvent_.get(), ms) == WAIT_OBJECT_0;
}

// --- TResMonitor -------------------------------------------------------------------------

namespace {

constexpr UINT kHandOverMessage = WM_APP + 0x3A;  // private to the hand-over window class
constexpr const wchar_t* kHandOverClass = L"ZembraSampleHandOver";

}  // namespace

TResMonitor::TResMonitor(const TConfig& settings, TSharedLoadMeter& meter)
    : settings_(settings), meter_(meter), handOverDone_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.hInstance = instance;
  wc.lpszClassName = kHandOverClass;
  RegisterWindowClass(wc);
  CreateWindowFor(0, kHandOverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, instance);
}

TResMonitor::~TResMonitor() {
  StopAndWait();
  DestroyOwnWindow();  // while the object is whole
}

LRESULT TResMonitor::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kHandOverMessage:
      OnHandOver();
      return 0;
    default:
      return DefaultProc(msg, wp, lp);
  }
}

void TResMonitor::OnHandOver() {
  try {
    if (present_) present_(sample_);
  } catch (...) {
    // The presentation's failure must not leave the monitor waiting.
  }
  ::SetEvent(handOverDone_.get());
}

void TResMonitor::HandOver() {
  if (!present_ || !Window()) return;
  ::ResetEvent(handOverDone_.get());
  if (!::PostMessageW(Window(), kHandOverMessage, 0, 0)) return;
  // The GUI thread runs the callback while this thread waits; a stop request releases it.
  const HANDLE waits[2] = {handOverDone_.get(), StopEvent()};
  ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
}

void TResMonitor::ServeHandOvers() {
  MSG msg;
  while (::PeekMessageW(&msg, Window(), kHandOverMessage, kHandOverMessage, PM_REMOVE))
    ::DispatchMessageW(&msg);
}

void TResMonitor::WaitForEnd() {
  // Keep serving hand-overs while the thread finishes, so it can never wait on us.
  const HANDLE thread = Handle();
  for (;;) {
    const DWORD r = ::MsgWaitForMultipleObjects(1, &thread, FALSE, 50, QS_POSTMESSAGE);
    if (r == WAIT_OBJECT_0 || r == WAIT_FAILED) break;
    if (Window()) ServeHandOvers();
  }
}

void TResMonitor::Step(bool& started, std::uint32_t rateMs) {
  try {
    if (!started) {
      // The counters' first reading (and on a system without them, the finding out) comes
      // before the start's reading, outside every span the loads are measured over.
      if (ReadShared<&TConfig::LoadMeasure>(settings_) == TLoadMeasure::Utility)
        if (TProcessorCounters* counters = UtilityCounters()) counters->Read();
      InitialiseSample(sample_, meter_, ReadMemoryStatus, ReadShared<&TConfig::UsePhysicalMemory>(settings_),
                       std::chrono::system_clock::now(), ::GetTickCount(), statistics_);
      started = true;
      return;
    }
    bool stalled = false;
    // The measure as set now, from this cycle on.
    TProcessorCounters* utility =
        ReadShared<&TConfig::LoadMeasure>(settings_) == TLoadMeasure::Utility ? UtilityCounters() : nullptr;
    if (RunSampleCycle(sample_, meter_, ReadMemoryStatus, ReadShared<&TConfig::DisplayMemory>(settings_),
                       ReadShared<&TConfig::UsePhysicalMemory>(settings_), MonitorIntervalBounds(rateMs),
                       statistics_, &stalled, utility)) {
      if (processWatch_)
        processWatch_->OnSample(sample_.CpuLoad, std::chrono::system_clock::now(), ::GetTickCount(),
                                sample_.ProcessorCount,
                                UsablePeakThreshold(ReadShared<&TConfig::PeakThreshold>(settings_)));
      HandOver();
    } else if (stalled) {
      stalls_.fetch_add(1);
    }
  } catch (...) {
    // The readings stay as they were; the next cycle reads afresh.
    failures_.fetch_add(1);
  }
  if (started) cycles_.fetch_add(1);
}

TProcessorCounters* TResMonitor::UtilityCounters() {
  if (!utility_)
    if (IPerfPlatform* platform = meter_.Platform()) utility_ = std::make_unique<TProcessorCounters>(*platform);
  return utility_.get();
}

void TResMonitor::Execute() {
  // Start, then: wait out the period, read, hand over. The wait comes first so that the
  // first load covers a whole cycle from the start's reading.
  bool started = false;
  DWORD t0 = ::GetTickCount();
  // The file may hold any Rate; the monitor keeps to the range the settings window offers.
  Step(started, UsableRate(ReadShared<&TConfig::Rate>(settings_)));
  while (!Terminated()) {
    const std::uint32_t rate = UsableRate(ReadShared<&TConfig::Rate>(settings_));
    if (SleepOrStop(CycleSleepMs(rate, ::GetTickCount() - t0))) break;
    t0 = ::GetTickCount();
    Step(started, rate);
  }
}

ResourceStatistics TResMonitor::Statistics() const { return statistics_.Snapshot(); }

void TResMonitor::ResetStatistics() {
  statistics_.ResetFromLatest(std::chrono::system_clock::now(), ::GetTickCount());
}

// --- TCPUSpeed ---------------------------------------------------------------------------

namespace {

// Waits `ms` on `stop` (a plain sleep without one); true when the stop came.
bool Pause(HANDLE stop, DWORD ms) {
  if (!stop) {
    ::Sleep(ms);
    return false;
  }
  return ::WaitForSingleObject(stop, ms) == WAIT_OBJECT_0;
}

// Raised priorities for the duration of a measurement, restored thread first.
class TPriorityScope {
 public:
  TPriorityScope()
      : process_(::GetCurrentProcess()),
        thread_(::GetCurrentThread()),
        oldClass_(::GetPriorityClass(process_)),
        oldPriority_(::GetThreadPriority(thread_)) {
    ::SetPriorityClass(process_, REALTIME_PRIORITY_CLASS);
    ::SetThreadPriority(thread_, THREAD_PRIORITY_TIME_CRITICAL);
  }
  ~TPriorityScope() {
    ::SetThreadPriority(thread_, oldPriority_);
    if (oldClass_) ::SetPriorityClass(process_, oldClass_);
  }
  TPriorityScope(const TPriorityScope&) = delete;
  TPriorityScope& operator=(const TPriorityScope&) = delete;

 private:
  HANDLE process_, thread_;
  DWORD oldClass_;
  int oldPriority_;
};

}  // namespace

double MeasureTscSpeed(HANDLE stopEvent) {
  std::uint64_t t1 = 0, t2 = 0;
  {
    TPriorityScope raised;
    if (Pause(stopEvent, 10)) return -1;
    t1 = __rdtsc();
    const bool stopped = Pause(stopEvent, 500);
    t2 = __rdtsc();
    if (stopped) return -1;
  }
  return TscSpeedMhz(t1, t2);
}

TCPUSpeed::TCPUSpeed(SpeedCallback onSpeed, const TConfig& settings)
    : onSpeed_(std::move(onSpeed)), settings_(settings) {
  if (ProcessLoadMeter().IsWindows2000OrLaterOrFalse() && Handle()) ::SetThreadAffinityMask(Handle(), 1);
}

TCPUSpeed::~TCPUSpeed() { StopAndWait(); }

namespace {
std::atomic<bool> threadsAbandoned{false};
}  // namespace

void ReleaseWithin(std::unique_ptr<TCPUSpeed>& thread, DWORD ms) {
  if (!thread) return;
  if (thread->StopAndWaitFor(ms)) {
    thread.reset();
    return;
  }
  // Left to the stuck thread on purpose: freeing it would wait for good.
  static_cast<void>(thread.release());
  threadsAbandoned = true;
}

bool ThreadsAbandoned() { return threadsAbandoned.load(); }

namespace {

// The live sources of the clock-speed thread.
class TLiveClockSources final : public IClockSources {
 public:
  TLiveClockSources(std::unique_ptr<TWMIProcessorInfo>& wmi, HANDLE stop)
      : counters_(DefaultPerfPlatform()), wmi_(wmi), stop_(stop) {}
  TPerformanceMhz ProcessorPerformanceMhz() override {
    using S = TPerformanceMhz::TStatus;
    TCounterReading r = counters_.Read();
    // The first reading is only a start: the second comes half a second later.
    if (r == TCounterReading::First) {
      if (Pause(stop_, 500)) return {S::Stopped};
      r = counters_.Read();
    }
    switch (r) {
      case TCounterReading::Ok: return {S::Ok, counters_.SpeedMhz()};
      case TCounterReading::Failed: return {S::Failed};
      default: return {S::Dropped};
    }
  }
  double PowerInformationMhz() override { return power_.HighestCurrentMhz(); }
  double WmiMhz() override {
    if (!wmi_) wmi_ = std::make_unique<TWMIProcessorInfo>();
    // A class that answers 0 MHz has no usable speed either.
    return wmi_->TryRefresh() ? wmi_->CurrentClockSpeed : 0;
  }
  double CounterMhz() override { return MeasureTscSpeed(stop_); }

 private:
  TProcessorCounters counters_;
  TPowerInformation power_;
  std::unique_ptr<TWMIProcessorInfo>& wmi_;
  HANDLE stop_;
};

}  // namespace

void TCPUSpeed::Execute() {
  TLiveClockSources sources(wmiQuery_, StopEvent());
  TClockSpeedChooser chooser;
  try {
    while (!Terminated()) {
      // With UpdateSpeed off the speed is measured once; in tray mode not at all.
      const bool due = (ReadShared<&TConfig::UpdateSpeed>(settings_) || chooser.Speed() < 0) &&
                       !ReadShared<&TConfig::AppTrayMode>(settings_);
      if (due) {
        const TClockReading reading = chooser.Measure(sources, ::GetTickCount64());
        source_ = chooser.Source();
        if (reading.Stopped) break;
        speed_ = chooser.Speed();
        if (reading.Post && onSpeed_) onSpeed_(reading.Rounded);
      }
      if (SleepOrStop(kClockSpeedPeriodMs)) break;
    }
  } catch (...) {
    wmiQuery_.reset();
    throw;
  }
  wmiQuery_.reset();  // released on the thread that created it
}
