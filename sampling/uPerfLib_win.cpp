// The load meter's Win32 source: version, the registry performance data, the system's
// processor information, and the 9x dynamic statistics.
#include <windows.h>

#include <vector>

#include "base/WinHandles_win.h"
#include "base/uDynCalls_win.h"
#include "sampling/uPerfLibLive.h"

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
      for (std::int32_t i = 0; i < processors_ && i < capacity; ++i)
        idle[i] = rows[i].IdleTime.QuadPart;
    }
    if (got < bytes) return -1;
    return processors_;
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
    return true;
  }

  UniqueKey statData_;
  std::vector<std::uint8_t> raw_;  // one row per processor, sized once
  std::int32_t processors_ = 0;
  bool useIdleClass_ = false;
  bool perfDataOpen_ = false;
};

}  // namespace

IPerfPlatform& DefaultPerfPlatform() {
  static TWin32PerfSource source;
  return source;
}
