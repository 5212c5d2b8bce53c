#pragma once
// The processor load meter: idle-time counters of every processor, read twice, turned
// into the share of wall time each processor was busy.
//
// Layers:
//  - The performance-data parser (uPerfData.h).
//  - IPerfPlatform: the seam to the system (version, the performance-data query, the
//    per-processor idle times of the system's processor information, the 9x statistics).
//    The Win32 layer (uPerfLib_win.cpp) and the Linux /proc/stat source provide one each
//    (DefaultPerfPlatform, uPerfLibLive.h); tests provide their own.
//  - TLoadMeter: the meter state and arithmetic over any IPerfPlatform; no lock.
//  - TSharedLoadMeter: a meter and its one lock, the handle the threads are given;
//    ProcessLoadMeter() is the process's own, over the platform the program installs at
//    start with SetLoadMeterPlatform.
//
// Threads: every use of a shared meter goes through Lock(), which holds its (plain) mutex
// for as long as the caller keeps the returned access, so a collection and the fractions
// read from it form one sequence no other thread can cut into.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sampling/uPerfData.h"

// Failures of the load meter; the message is one of the fixed texts below.
class EqvCpuUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kMsgNoWindowsVersion = "Cannot get the Windows version";
inline constexpr const char* kMsgNoPlatform = "no platform installed";
inline constexpr const char* kMsgNoProcessorObject =
    "Unable to locate the \"Processor\" performance object";
inline constexpr const char* kMsgNoIdleCounter =
    "Unable to locate the \"% of CPU usage\" performance counter";
inline constexpr const char* kMsgCannotStartStats = "Unable to start performance monitoring";
inline constexpr const char* kMsgCannotReadStats = "Unable to read performance data";
inline constexpr const char* kMsgIndexOutOfBounds = "CPU index out of bounds";

inline constexpr std::uint32_t kPerfBufferInitialSize = 8192;
inline constexpr std::uint32_t kPerfBufferGrowth = 4096;
inline constexpr long kErrorSuccess = 0;
inline constexpr long kErrorMoreData = 234;  // ERROR_MORE_DATA

// ---------------------------------------------------------------------------------------
// Platform seam

struct OsVersion {
  std::uint32_t PlatformId = 0;  // 2 = NT family, 1 = 9x family
  std::uint32_t MajorVersion = 0;
  std::uint32_t MinorVersion = 0;
};

class IPerfPlatform {
 public:
  virtual ~IPerfPlatform() = default;

  // The version query; false when it fails.
  virtual bool QueryVersion(OsVersion& version) = 0;

  // The performance-data query of the "Processor" object into `buffer` of `size` bytes.
  // Returns kErrorSuccess with `returned` set to the bytes written, kErrorMoreData when
  // the buffer is too small, or another error code.
  virtual long QueryPerformanceData(std::uint8_t* buffer, std::uint32_t size,
                                    std::uint32_t& returned) = 0;

  // The other source of the same counters: the cumulative idle time of each processor
  // (100-ns units) written to `idle` (room for `capacity`), and the time base: a
  // monotonic clock in 100-ns units from any origin, which setting the wall clock does
  // not move. Returns the number of processors, or -1 when the source is not available
  // or the query failed. With capacity 0 it only reports the number of processors.
  virtual std::int32_t QueryProcessorIdleTimes(std::int64_t* idle, std::int32_t capacity,
                                               std::int64_t& sampleTime) = 0;

  // The busy time of all processors together (their kernel and user time less the idle
  // time, 100-ns units, cumulative) as the latest QueryProcessorIdleTimes read it, where
  // the source counts it apart from the idle time; false where it counts idle time only.
  // A reading whose idle and busy times both stand still is a source that stopped.
  virtual bool LatestBusyTime(std::int64_t& /*busy*/) { return false; }

  // 9x family statistics in the dynamic registry data.
  // Opens "PerfStats\StartStat", reads "KERNEL\CPUUsage" into `usage`, closes it; false
  // when the key cannot be opened.
  virtual bool StartLegacyStatistics(std::uint32_t& usage) = 0;
  // Opens "PerfStats\StatData" for the readings; false when it cannot be opened.
  virtual bool OpenLegacyStatData() = 0;
  // Reads "KERNEL\CPUUsage" from the open StatData key (0..100).
  virtual std::uint32_t ReadLegacyUsage() = 0;
  // Closes StatData and reads "KERNEL\CPUUsage" once from "PerfStats\StopStat".
  virtual void StopLegacyStatistics() = 0;

  // Every logical processor of the system, of all its processor groups; -1 when unknown.
  // A "Processor" object of fewer processors than this covers one group only, and the
  // meter reads the "Processor Information" object or the idle times instead.
  virtual std::int32_t AllProcessorCount() { return -1; }
  // The title index of the "Processor Information" object, 0 where the system has none.
  virtual std::uint32_t ProcessorInformationIndex() { return 0; }
  // The performance-data query of that object, with the contract of QueryPerformanceData.
  virtual long QueryProcessorInformationData(std::uint8_t* /*buffer*/, std::uint32_t /*size*/,
                                             std::uint32_t& returned) {
    returned = 0;
    return 2;  // ERROR_FILE_NOT_FOUND
  }
  // Every title index the system's counter names give a counter's name (none where it
  // lists none). These two and the query above may be called from several threads.
  virtual std::vector<std::uint32_t> PerfTitleIndexes(std::u16string_view /*name*/) { return {}; }

  // The meter is released: let go of what the queries hold open.
  virtual void Release() {}
};

// ---------------------------------------------------------------------------------------
// Processor groups

// The system's per-processor idle times, one processor group at a time (a system with
// more than 64 logical processors answers for one group per query).
class IProcessorGroupQuery {
 public:
  virtual ~IProcessorGroupQuery() = default;
  virtual std::int32_t GroupCount() = 0;  // groups with active processors, at least 1
  virtual std::int32_t ProcessorsInGroup(std::int32_t group) = 0;
  // The idle times of the group's processors into idle[0..capacity), in 100-ns units;
  // the number of processors the query answered for, or -1 when it failed.
  virtual std::int32_t QueryGroupIdleTimes(std::int32_t group, std::int64_t* idle,
                                           std::int32_t capacity) = 0;
};

// Lays the groups out one after another, group 0 first, as one list of processors: the
// processor-information source's QueryProcessorIdleTimes over several groups. The groups
// are counted once, at the first query.
class TProcessorGroupsIdle {
 public:
  // Every processor's idle time into idle[0..capacity); the number of processors, or -1
  // when a group's query failed or answered for another number of processors than the
  // group has. With capacity 0 it only counts.
  std::int32_t Query(IProcessorGroupQuery& query, std::int64_t* idle, std::int32_t capacity);
  std::int32_t ProcessorCount() const { return total_; }

 private:
  std::vector<std::int32_t> groups_;  // processors of each group
  std::int32_t total_ = 0;
};

// ---------------------------------------------------------------------------------------
// The meter

class TLoadMeter {
 public:
  explicit TLoadMeter(IPerfPlatform& platform) : platform_(platform) {}

  void InitLoadMeter();      // raises kMsgNoWindowsVersion
  void ReleaseLoadMeter();
  void CollectLoadSample();  // raises the object/counter/9x messages
  std::int32_t LoadInstanceCount();
  double LoadFraction(std::int32_t index);  // not clamped; raises kMsgIndexOutOfBounds
  bool IsWindows2000OrLater();
  std::int32_t CountProcessors();
  // Collects once; returns the total load in per cent (0..100) and, when n > 1, the load
  // of each of the first n instances into loads[0..n-1].
  double SampleProcessorLoads(std::int32_t n, double* loads);
  // The same for a caller that knows how long its readings should be apart: when the
  // span of the new reading lies within [min100ns, max100ns], writes the loads and the
  // total and returns true; otherwise the reading only starts the next span, nothing is
  // written, and the result is false. A stalled reading (below) is dropped the same way.
  bool SampleProcessorLoadsWithin(std::int32_t n, double* loads, std::int64_t min100ns,
                                  std::int64_t max100ns, double& total);
  // Whether the latest two readings lie within [min100ns, max100ns] of each other in the
  // source's time base: false before the second reading, and for a span outside the
  // bounds (negative when the time base went back). The 9x statistic is the system's own
  // figure and has no span: true.
  bool LatestIntervalWithin(std::int64_t min100ns, std::int64_t max100ns) const;
  // Whether the latest reading is a stalled one: time passed, but neither the idle nor the
  // busy time of any processor moved since the reading before (a source that stopped,
  // such as a frozen /proc/stat under Wine). Only a source that counts busy time apart
  // can tell this from a fully busy machine; for the others: false.
  bool LatestReadingStalled() const;

  bool IsNtFamily() const { return isNtFamily_; }
  std::uint32_t PerfBufferSize() const { return static_cast<std::uint32_t>(perfBuffer_.size()); }
  // Which source serves the NT collection; decided by the first collection that works.
  // PerformanceData is the "Processor" object; ProcessorInformationData the "Processor
  // Information" object, taken where "Processor" covers one processor group only;
  // ProcessorInformation the system's idle times.
  enum class Source { Undecided, PerformanceData, ProcessorInformationData, ProcessorInformation };
  Source ActiveSource() const { return source_; }

 private:
  void EnsureVersion();
  void CollectNt();
  void CollectLegacy();
  PerfParseResult CollectFromPerformanceData();
  PerfParseResult CollectFromProcessorInformationData();
  long QueryInto(bool processorInformation);
  bool ProcessorObjectCoversAll();
  bool CollectFromProcessorInformation();
  void AllocateCounters(std::int32_t count);
  void Commit(std::int64_t sampleTime);
  double LoadsOfLatest(std::int32_t n, double* loads);

  IPerfPlatform& platform_;
  bool versionKnown_ = false;
  OsVersion version_{};
  bool isNtFamily_ = false;
  Source source_ = Source::Undecided;
  std::vector<std::uint8_t> perfBuffer_;
  std::uint32_t perfDataLength_ = 0;  // bytes of the last successful query
  std::int32_t instanceCount_ = -1;
  std::vector<std::int64_t> counters_;
  std::vector<std::int64_t> prevCounters_;
  std::vector<std::int64_t> scratch_;  // a reading before it is committed
  std::vector<PerfProcessorValue> sortWork_;  // "Processor Information" only
  std::int64_t sampleTime_ = 0;
  std::int64_t prevSampleTime_ = 0;
  int readings_ = 0;  // readings committed since the counters were allocated, up to 2
  // The busy time of the latest two readings, where the source counts it; `busyKnown_`
  // of those readings, up to 2.
  std::int64_t busy_ = 0, prevBusy_ = 0;
  int busyKnown_ = 0;
  std::int32_t processorCount_ = 0;  // processor-information source only
  bool legacyCollecting_ = false;
  std::uint32_t legacyUsage_ = 0;
};

// ---------------------------------------------------------------------------------------
// A meter with its lock: the handle the monitor, the CPU report's usage item and the CPU
// information window share.

class TSharedLoadMeter {
 public:
  // The meter locked for as long as this lives; moves, never copies.
  class TAccess {
   public:
    TLoadMeter& operator*() const { return *meter_; }
    TLoadMeter* operator->() const { return meter_; }

   private:
    friend TSharedLoadMeter;
    TAccess(std::unique_lock<std::mutex> guard, TLoadMeter& meter)
        : guard_(std::move(guard)), meter_(&meter) {}
    std::unique_lock<std::mutex> guard_;
    TLoadMeter* meter_;
  };

  // A meter without a platform until Install; `platform` must outlive its use.
  TSharedLoadMeter() = default;
  explicit TSharedLoadMeter(IPerfPlatform& platform) { Install(platform); }
  TSharedLoadMeter(const TSharedLoadMeter&) = delete;
  TSharedLoadMeter& operator=(const TSharedLoadMeter&) = delete;

  // Locks the meter; raises kMsgNoPlatform while no platform is installed.
  TAccess Lock();
  // The meter reads `platform` from now on: installing another releases the running
  // meter and starts a new one over it; installing the same one again changes nothing.
  void Install(IPerfPlatform& platform);
  // ReleaseLoadMeter under the lock; nothing without a platform.
  void Release();
  // The version test for callers that must not raise (memory status, the clock-speed
  // thread's affinity): without a platform, or when the version cannot be read, an older
  // system, whose calls every system has.
  bool IsWindows2000OrLaterOrFalse() noexcept;
  // The platform installed, or null: for readers of other counters of the same system.
  IPerfPlatform* Platform();

 private:
  std::mutex lock_;
  IPerfPlatform* platform_ = nullptr;  // both under lock_
  std::unique_ptr<TLoadMeter> meter_;
};

// The process's meter. Its platform is installed by the program at start, before the
// first use (DefaultPerfPlatform, uPerfLibLive.h); until then Lock() raises
// kMsgNoPlatform.
TSharedLoadMeter& ProcessLoadMeter();
inline void SetLoadMeterPlatform(IPerfPlatform& platform) { ProcessLoadMeter().Install(platform); }
