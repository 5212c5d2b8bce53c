// The load meter's Win32 source: version, the registry performance data, the system's
// processor information, and the 9x dynamic statistics.
#include <windows.h>

#include <winperf.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/WinHandles_win.h"
#include "base/uDynCalls_win.h"
#include "sampling/uPerfLibLive.h"
#include "sampling/uProcessorCounters.h"

static_assert(kPerfCounterRawcount == PERF_COUNTER_RAWCOUNT &&
              kPerfCounterLargeRawcount == PERF_COUNTER_LARGE_RAWCOUNT &&
              kPerfAverageBulk == PERF_AVERAGE_BULK && kPerfSampleFraction == PERF_SAMPLE_FRACTION &&
              kPerfRawFraction == PERF_RAW_FRACTION &&
              kPerfLargeRawFraction == PERF_LARGE_RAW_FRACTION &&
              kPerfAverageBase == PERF_AVERAGE_BASE && kPerfSampleBase == PERF_SAMPLE_BASE &&
              kPerfRawBase == PERF_RAW_BASE && kPerfLargeRawBase == PERF_LARGE_RAW_BASE);

namespace {

constexpr ULONG kSystemProcessorPerformanceInformation = 8;
constexpr ULONG kSystemProcessorIdleInformation = 42;
constexpr LONG kStatusInfoLengthMismatch = static_cast<LONG>(0xC0000004);

// SYSTEM_PROCESSOR_PERFORMANCE_INFORMATION: IdleTime first, 48 bytes a processor.
struct ProcessorPerformance {
  LARGE_INTEGER IdleTime, KernelTime, UserTime, DpcTime, InterruptTime;
  ULONG InterruptCount;
};
// SYSTEM_PROCESSOR_IDLE_INFORMATION: IdleTime first, 48 bytes a processor.
struct ProcessorIdle {
  ULONGLONG IdleTime, C1Time, C2Time, C3Time;
  ULONG C1Transitions, C2Transitions, C3Transitions, Padding;
};
static_assert(sizeof(ProcessorPerformance) == 48 && sizeof(ProcessorIdle) == 48);

constexpr const char* kCpuUsageValue = "KERNEL\\CPUUsage";

// The performance counter in 100-ns units: monotonic, so that setting the wall clock
// never shows as a span of idle time. The frequency is fixed at boot.
std::int64_t Monotonic100ns() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER f{};
    return ::QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? f.QuadPart : 1;
  }();
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  // Whole seconds and the rest apart, so that no product overflows.
  return now.QuadPart / frequency * 10000000 + now.QuadPart % frequency * 10000000 / frequency;
}

std::uint32_t ReadCpuUsage(HKEY key) {
  DWORD usage = 0, size = sizeof usage;
  ::RegQueryValueExA(key, kCpuUsageValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&usage),
                     &size);
  return usage;
}

// The processor classes one group at a time, for systems with several processor groups
// (NtQuerySystemInformationEx with the group number as its input).
class TWin32GroupQuery final : public IProcessorGroupQuery {
 public:
  bool useIdleClass = false;

  std::int32_t GroupCount() override { return dyn::ProcessorGroupCount(); }
  std::int32_t ProcessorsInGroup(std::int32_t group) override {
    return static_cast<std::int32_t>(dyn::ProcessorsInGroup(static_cast<WORD>(group)));
  }
  std::int32_t QueryGroupIdleTimes(std::int32_t group, std::int64_t* idle,
                                   std::int32_t capacity) override {
    const auto query = dyn::NtQuerySystemInformationEx();
    if (!query) return -1;
    USHORT number = static_cast<USHORT>(group);
    ULONG got = 0;
    const ULONG bytes = static_cast<ULONG>(sizeof raw_);
    if (query(useIdleClass ? kSystemProcessorIdleInformation : kSystemProcessorPerformanceInformation,
              &number, sizeof number, raw_, bytes, &got) < 0)
      return -1;
    const auto rows = static_cast<std::int32_t>(std::min<ULONG>(got, bytes) / sizeof(ProcessorIdle));
    for (std::int32_t i = 0; i < rows && i < capacity; ++i)
      idle[i] = useIdleClass ? static_cast<std::int64_t>(reinterpret_cast<const ProcessorIdle*>(raw_)[i].IdleTime)
                             : reinterpret_cast<const ProcessorPerformance*>(raw_)[i].IdleTime.QuadPart;
    return rows;
  }

 private:
  alignas(8) std::uint8_t raw_[64 * sizeof(ProcessorIdle)];  // a group has at most 64
};

class TWin32PerfSource final : public IPerfPlatform {
 public:
  bool QueryVersion(OsVersion& version) override {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;  // 148
    static_assert(sizeof(OSVERSIONINFOA) == 148);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!::GetVersionExA(&info)) return false;
#pragma GCC diagnostic pop
    version = OsVersion{info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion};
    return true;
  }

  long QueryPerformanceData(std::uint8_t* buffer, std::uint32_t size,
                            std::uint32_t& returned) override {
    DWORD length = size;
    const LONG rc = ::RegQueryValueExA(HKEY_PERFORMANCE_DATA, "238", nullptr, nullptr, buffer,
                                       &length);
    returned = rc == ERROR_SUCCESS ? length : 0;
    perfDataOpen_ = true;
    return rc;
  }

  std::int32_t AllProcessorCount() override {
    return static_cast<std::int32_t>(dyn::AvailableProcessorCount());
  }

  std::uint32_t ProcessorInformationIndex() override {
    std::lock_guard<std::mutex> guard(namesLock_);
    LoadNames();
    return informationIndex_;
  }

  std::vector<std::uint32_t> PerfTitleIndexes(std::u16string_view name) override {
    std::lock_guard<std::mutex> guard(namesLock_);
    LoadNames();
    for (const auto& [known, indexes] : counterIndexes_)
      if (known == name) return indexes;
    return {};
  }

  long QueryProcessorInformationData(std::uint8_t* buffer, std::uint32_t size,
                                     std::uint32_t& returned) override {
    returned = 0;
    if (ProcessorInformationIndex() == 0) return ERROR_FILE_NOT_FOUND;
    DWORD length = size;
    const LONG rc = ::RegQueryValueExW(HKEY_PERFORMANCE_DATA, informationValue_.c_str(), nullptr,
                                       nullptr, buffer, &length);
    if (rc == ERROR_SUCCESS) returned = length;
    perfDataOpen_ = true;
    return rc;
  }

  void Release() override {
    // The performance-data queries keep the counter providers loaded until this.
    if (perfDataOpen_) ::RegCloseKey(HKEY_PERFORMANCE_DATA);
    perfDataOpen_ = false;
  }

  std::int32_t QueryProcessorIdleTimes(std::int64_t* idle, std::int32_t capacity,
                                       std::int64_t& sampleTime) override {
    const auto query = dyn::NtQuerySystemInformation();
    if (!query) return -1;
    if (processors_ == 0 && !Probe(query)) return -1;
    sampleTime = Monotonic100ns();
    if (grouped_) return groups_.Query(groupQuery_, idle, capacity);
    ULONG got = 0;
    const ULONG bytes = static_cast<ULONG>(raw_.size());
    if (useIdleClass_) {
      // Queried right after the time base: this class's idle times are the sound ones
      // where the performance class reports them wrongly.
      if (query(kSystemProcessorIdleInformation, raw_.data(), bytes, &got) < 0) return -1;
      const auto* rows = reinterpret_cast<const ProcessorIdle*>(raw_.data());
      for (std::int32_t i = 0; i < processors_ && i < capacity; ++i)
        idle[i] = static_cast<std::int64_t>(rows[i].IdleTime);
    } else {
      if (query(kSystemProcessorPerformanceInformation, raw_.data(), bytes, &got) < 0) return -1;
      const auto* rows = reinterpret_cast<const ProcessorPerformance*>(raw_.data());
      std::uint64_t busy = 0;  // wraps rather than overflows on wild figures
      for (std::int32_t i = 0; i < processors_ && i < capacity; ++i) {
        idle[i] = rows[i].IdleTime.QuadPart;
        // The kernel time includes the idle time.
        busy += static_cast<std::uint64_t>(rows[i].KernelTime.QuadPart) +
                static_cast<std::uint64_t>(rows[i].UserTime.QuadPart) -
                static_cast<std::uint64_t>(rows[i].IdleTime.QuadPart);
      }
      busy_ = static_cast<std::int64_t>(busy);
    }
    if (got < bytes) return -1;
    return processors_;
  }

  // Counted by the performance class only.
  bool LatestBusyTime(std::int64_t& busy) override {
    if (grouped_ || useIdleClass_) return false;
    busy = busy_;
    return true;
  }

  bool StartLegacyStatistics(std::uint32_t& usage) override {
    UniqueKey start;
    if (::RegOpenKeyExA(HKEY_DYN_DATA, "PerfStats\\StartStat", 0, KEY_ALL_ACCESS, start.put()) !=
        ERROR_SUCCESS)
      return false;
    usage = ReadCpuUsage(start.get());
    return true;
  }
  bool OpenLegacyStatData() override {
    return ::RegOpenKeyExA(HKEY_DYN_DATA, "PerfStats\\StatData", 0, KEY_READ, statData_.put()) ==
           ERROR_SUCCESS;
  }
  std::uint32_t ReadLegacyUsage() override { return ReadCpuUsage(statData_.get()); }
  void StopLegacyStatistics() override {
    statData_.reset();
    UniqueKey stop;
    if (::RegOpenKeyExA(HKEY_DYN_DATA, "PerfStats\\StopStat", 0, KEY_ALL_ACCESS, stop.put()) ==
        ERROR_SUCCESS)
      ReadCpuUsage(stop.get());
  }

 private:
  // Once: how many processors the system lists, and whether it answers the idle class.
  bool Probe(dyn::NtQuerySystemInformationFn query) {
    SYSTEM_INFO si{};
    ::GetSystemInfo(&si);
    std::int32_t n = si.dwNumberOfProcessors > 0 ? static_cast<std::int32_t>(si.dwNumberOfProcessors) : 1;
    std::vector<std::uint8_t> raw(n * sizeof(ProcessorPerformance));
    ULONG got = 0;
    LONG status = query(kSystemProcessorPerformanceInformation, raw.data(),
                        static_cast<ULONG>(raw.size()), &got);
    if (status == kStatusInfoLengthMismatch && got > raw.size()) {
      raw.resize(got);
      status = query(kSystemProcessorPerformanceInformation, raw.data(),
                     static_cast<ULONG>(raw.size()), &got);
    }
    if (status < 0 || got < sizeof(ProcessorPerformance)) return false;
    n = static_cast<std::int32_t>(got / sizeof(ProcessorPerformance));
    raw.resize(n * sizeof(ProcessorPerformance));
    ULONG idleGot = 0;
    useIdleClass_ = query(kSystemProcessorIdleInformation, raw.data(),
                          static_cast<ULONG>(raw.size()), &idleGot) >= 0 &&
                    idleGot == raw.size();
    raw_ = std::move(raw);
    processors_ = n;
    // Several groups: the query above answered for this thread's group only; every
    // group is read by its number instead.
    if (dyn::ProcessorGroupCount() > 1 && dyn::NtQuerySystemInformationEx()) {
      groupQuery_.useIdleClass = useIdleClass_;
      const std::int32_t all = groups_.Query(groupQuery_, nullptr, 0);
      if (all > 0) {
        grouped_ = true;
        processors_ = all;
      }
    }
    return true;
  }

  UniqueKey statData_;
  std::vector<std::uint8_t> raw_;  // one row per processor, sized once
  std::int32_t processors_ = 0;
  bool useIdleClass_ = false;
  std::int64_t busy_ = 0;  // of the latest query of the performance class
  bool grouped_ = false;
  TWin32GroupQuery groupQuery_;
  TProcessorGroupsIdle groups_;
  // Found once, in the system's counter names, which are then let go: the object's index
  // and those of the counters the processor-counter readers ask for.
  void LoadNames() {
    if (namesKnown_) return;
    namesKnown_ = true;
    std::vector<wchar_t> names(64 * 1024);
    DWORD bytes = static_cast<DWORD>(names.size() * sizeof(wchar_t));
    LONG rc;
    while ((rc = ::RegQueryValueExW(HKEY_PERFORMANCE_TEXT, L"Counter", nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(names.data()), &bytes)) ==
               ERROR_MORE_DATA &&
           names.size() < 16 * 1024 * 1024) {
      names.resize(names.size() * 2);
      bytes = static_cast<DWORD>(names.size() * sizeof(wchar_t));
    }
    if (rc != ERROR_SUCCESS) return;
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    const auto* text = reinterpret_cast<const char16_t*>(names.data());
    const std::size_t chars = bytes / sizeof(wchar_t);
    informationIndex_ = PerfTitleIndexOf(text, chars, kProcessorInformationName);
    if (informationIndex_ != 0) informationValue_ = std::to_wstring(informationIndex_);
    for (const char16_t* name :
         {kProcessorFrequencyName, kProcessorPerformanceName, kProcessorUtilityName})
      counterIndexes_.emplace_back(name, PerfTitleIndexesOf(text, chars, name));
  }

  std::mutex namesLock_;  // the monitor, the clock thread and the CPU window ask
  bool namesKnown_ = false;
  std::uint32_t informationIndex_ = 0;
  std::wstring informationValue_;
  std::vector<std::pair<std::u16string, std::vector<std::uint32_t>>> counterIndexes_;
  std::atomic<bool> perfDataOpen_{false};
};

}  // namespace

IPerfPlatform& DefaultPerfPlatform() {
  static TWin32PerfSource source;
  return source;
}
