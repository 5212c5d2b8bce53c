#pragma once
// The two background threads of the widget (Win32).
//
// Contract with the main window (all calls on the GUI thread):
//   StartMonitoring:  monitor_ = std::make_unique<TResMonitor>(Config, meter); // suspended
//                     monitor_->SetPresentCallback([this](const ResourceSample& s) { PresentSample(s); });
//                     speed_ = std::make_unique<TCPUSpeed>(onSpeed, Config); // suspended
//                     speed_->Resume();
//                     ...performance-counter check...; meter.Lock()->CollectLoadSample()
//                                                                          (may raise EqvCpuUsage)
//                     monitor_->Resume();                                  // only if it did not raise
//   StopMonitoring:   speed_->Terminate(); monitor_->Terminate();
//                     monitor_.reset();                                    // waits for its thread
//                     ReleaseWithin(speed_, kClockThreadStopWaitMs);       // waits a bounded time
// A thread that was never resumed is released without running its loop. The clock-speed
// thread can be stuck for good inside a WMI call when the service hangs; the user is
// waiting for the program to close, so it is awaited for a bounded time only.
//
// The hand-over: each cycle the monitor thread posts a message to a hidden message-only
// window that the TResMonitor created on the GUI thread, and waits until the GUI thread
// has run the presentation callback with the sample (or until a stop is requested). The
// sample is written by the monitor only outside the hand-over, so the callback reads it
// without a lock. While the destructor waits for the thread to end it keeps serving
// pending hand-overs, so it never dead-locks; a stop request also releases a monitor
// that waits in a hand-over.
//
// The statistics are guarded by one lock: the monitor updates them under it, and
// Statistics() / ResetStatistics() take it on the GUI thread (inside the callback too).

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>

#include "base/WinHandles_win.h"
#include "base/WindowBase_win.h"
#include "sampling/uClockSources.h"
#include "sampling/uThreads.h"

struct TConfig;

class TWMIProcessorInfo;
class TProcessWatch;
class TProcessorCounters;

// A background thread object: created suspended, started by Resume, asked to stop by
// Terminate, awaited by the owner's destructor.
class TBackgroundThread {
 public:
  TBackgroundThread(const TBackgroundThread&) = delete;
  TBackgroundThread& operator=(const TBackgroundThread&) = delete;

  void Resume();
  void Terminate() { ::SetEvent(stopEvent_.get()); }
  // Asks the thread to stop and waits at most `ms` for its end; true when it has ended
  // (an unstarted thread is released at once), after which freeing the object is quick.
  bool StopAndWaitFor(DWORD ms);
  bool Terminated() const { return ::WaitForSingleObject(stopEvent_.get(), 0) == WAIT_OBJECT_0; }
  bool Finished() const { return ::WaitForSingleObject(thread_.get(), 0) == WAIT_OBJECT_0; }
  HANDLE Handle() const { return thread_.get(); }
  HANDLE StopEvent() const { return stopEvent_.get(); }

 protected:
  TBackgroundThread();
  virtual ~TBackgroundThread();
  virtual void Execute() = 0;
  // Ends the thread (releasing an unstarted one) and waits for it; the derived
  // destructor calls it so that Execute never runs on a half-destroyed object.
  void StopAndWait();
  // Waiting for the thread's end; the monitor serves hand-overs meanwhile.
  virtual void WaitForEnd();
  // Sleeps `ms` unless a stop is requested; true when it was.
  bool SleepOrStop(DWORD ms) const;

 private:
  static DWORD WINAPI ThreadProc(void* self);
  UniqueKernelHandle stopEvent_;
  UniqueKernelHandle thread_;
  bool started_ = false;
  bool joined_ = false;
};

// The resource monitor. Its start only takes the first reading of the first cycle's span;
// each cycle then waits its period before it reads, so every load shown covers a whole
// cycle. A reading whose span is far from the period (see MonitorIntervalBounds) is
// dropped: nothing is handed over, the statistics stay, and it starts the next span. A
// stalled reading (no counter moved) and a cycle that raises are dropped the same way and
// counted; nothing ends the thread but a stop.
class TResMonitor : public TBackgroundThread, private TWindowBase<TResMonitor> {
 public:
  using PresentCallback = std::function<void(const ResourceSample&)>;

  // On the GUI thread: the hand-over window belongs to it. `settings`: the record whose
  // Rate, DisplayMemory and UsePhysicalMemory the thread reads each cycle (with
  // ReadShared); it outlives the thread. `meter`: the meter the thread reads under its
  // lock (the widget's is ProcessLoadMeter()); it outlives the thread.
  TResMonitor(const TConfig& settings, TSharedLoadMeter& meter);
  ~TResMonitor() override;

  // Set before Resume; runs on the GUI thread once per cycle while the monitor waits.
  void SetPresentCallback(PresentCallback callback) { present_ = std::move(callback); }
  // Set before Resume: the busiest process and the peak log, fed after each cycle that
  // is handed over (the watch outlives the thread). None: neither is kept.
  void SetProcessWatch(TProcessWatch* watch) { processWatch_ = watch; }

  // A copy of the running statistics, taken under the statistics lock.
  ResourceStatistics Statistics() const;
  // Restarts the statistics from the latest sample (also from inside the callback).
  void ResetStatistics();
  // Cycles completed, handed over or dropped; for tests and the statistics window.
  std::uint32_t CycleCount() const { return cycles_.load(); }
  // Cycles (and starts) that raised and were dropped.
  std::uint32_t FailedCycles() const { return failures_.load(); }
  // Cycles dropped because no counter moved (a source that stopped).
  std::uint32_t StalledCycles() const { return stalls_.load(); }

 protected:
  void Execute() override;
  void WaitForEnd() override;

 private:
  friend TWindowBase<TResMonitor>;
  // The hand-over window's messages: the hand-over runs the presentation callback.
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  void OnHandOver();
  void HandOver();
  void ServeHandOvers();
  // One step of the loop: the start until it has worked, then cycles. No exception leaves.
  void Step(bool& started, std::uint32_t rateMs);
  // The Utility measure's counters, made on first use; null without a platform.
  TProcessorCounters* UtilityCounters();

  const TConfig& settings_;
  TSharedLoadMeter& meter_;
  std::unique_ptr<TProcessorCounters> utility_;  // the Utility measure's, made on first use
  ResourceSample sample_;
  PresentCallback present_;
  TProcessWatch* processWatch_ = nullptr;
  UniqueKernelHandle handOverDone_;
  TSharedStatistics statistics_;
  std::atomic<std::uint32_t> cycles_{0};
  std::atomic<std::uint32_t> failures_{0};
  std::atomic<std::uint32_t> stalls_{0};
};

class TCPUSpeed : public TBackgroundThread {
 public:
  // Called on the clock thread with the speed in MHz (rounded half to even) whenever the
  // rounded speed changes; the widget posts it to its window. An empty callback: the
  // speed is only measured (Speed()).
  using SpeedCallback = std::function<void(std::int64_t mhz)>;
  // The sources and their order: sampling/uClockSources.h. On Windows 2000 and later the
  // thread runs on the first processor only. `settings`: the record whose UpdateSpeed and
  // AppTrayMode the thread reads; it outlives the thread.
  TCPUSpeed(SpeedCallback onSpeed, const TConfig& settings);
  ~TCPUSpeed() override;

  // Last measured clock speed in MHz; -1 until the first measurement.
  double Speed() const { return speed_.load(); }
  // The source the thread asks now (a failed one is left for good).
  TClockSource Source() const { return source_.load(); }

 protected:
  void Execute() override;

 private:
  SpeedCallback onSpeed_;
  const TConfig& settings_;
  std::atomic<double> speed_{-1.0};
  std::atomic<TClockSource> source_{TClockSource::PowerInformation};
  std::unique_ptr<TWMIProcessorInfo> wmiQuery_;  // created, used and freed on the thread
};

// How long closing waits for the clock-speed thread before it abandons it.
inline constexpr DWORD kClockThreadStopWaitMs = 2000;
// The clock speed moves slowly and its readout posts only on a change: it is read every
// 5 s (and at once when the thread starts).
inline constexpr DWORD kClockSpeedPeriodMs = 5000;

// Stops the clock-speed thread and frees it, waiting at most `ms` for it. A thread still
// stuck in a call that does not return (a hung WMI service) is abandoned instead: its
// object stays alive for the rest of the process, so the thread never touches freed
// memory, and ThreadsAbandoned() turns true. `thread` is empty afterwards either way.
void ReleaseWithin(std::unique_ptr<TCPUSpeed>& thread, DWORD ms);
// True once a thread was abandoned. The process must then end through ExitProcess once
// everything is saved: that ends the abandoned thread before any static object is
// destroyed, which returning from the entry point would do while it may still run.
bool ThreadsAbandoned();

// The time-stamp counter measurement: real-time process class and time-critical thread
// priority, 10 ms settle, the counter over 500 ms, priorities restored. Returns the speed
// in MHz, or -1 when `stopEvent` was signalled meanwhile.
double MeasureTscSpeed(HANDLE stopEvent = nullptr);
