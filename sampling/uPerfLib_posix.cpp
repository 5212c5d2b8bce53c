// The load meter's system source on Linux: per-processor idle time from /proc/stat, so
// that the portable meter and its tools measure real load there too. On Windows the
// Win32 source of uPerfLib_win.cpp serves instead.
#include <cstdio>
#include <cstring>
#include <ctime>

#include <unistd.h>

#include "sampling/uPerfLibLive.h"

namespace {

class TProcStatSource final : public IPerfPlatform {
 public:
  // Reported like a current NT system: the total instance comes last.
  bool QueryVersion(OsVersion& version) override {
    version = OsVersion{2, 10, 0};
    return true;
  }
  long QueryPerformanceData(std::uint8_t*, std::uint32_t, std::uint32_t& returned) override {
    returned = 0;
    return 2;  // no performance-data block here: the idle times below serve
  }
  std::int32_t QueryProcessorIdleTimes(std::int64_t* idle, std::int32_t capacity,
                                       std::int64_t& sampleTime) override {
    // Monotonic, like the idle times: neither moves while the system sleeps, and setting
    // the wall clock moves neither.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    sampleTime = now.tv_sec * 10000000LL + now.tv_nsec / 100;
    std::FILE* f = std::fopen("/proc/stat", "r");
    if (!f) return -1;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    const std::int64_t unitsPerTick = ticksPerSecond > 0 ? 10000000LL / ticksPerSecond : 100000;
    char line[512];
    std::int32_t count = 0;
    unsigned long long busyTicks = 0;
    while (std::fgets(line, sizeof line, f)) {
      // "cpuN user nice system idle iowait ..." (the "cpu " line is the total)
      if (std::strncmp(line, "cpu", 3) != 0 || line[3] < '0' || line[3] > '9') continue;
      unsigned long long user = 0, nice = 0, system = 0, idleTicks = 0, iowait = 0, irq = 0,
                         softirq = 0, steal = 0;
      if (std::sscanf(line + 3, "%*u %llu %llu %llu %llu %llu %llu %llu %llu", &user, &nice, &system,
                      &idleTicks, &iowait, &irq, &softirq, &steal) < 4)
        continue;
      busyTicks += user + nice + system + irq + softirq + steal;
      if (count < capacity)  // unsigned: a wild figure wraps instead of overflowing
        idle[count] = static_cast<std::int64_t>((idleTicks + iowait) *
                                                static_cast<unsigned long long>(unitsPerTick));
      ++count;
    }
    std::fclose(f);
    busy_ = static_cast<std::int64_t>(busyTicks * static_cast<unsigned long long>(unitsPerTick));
    return count > 0 ? count : -1;
  }
  bool LatestBusyTime(std::int64_t& busy) override {
    busy = busy_;
    return true;
  }
  bool StartLegacyStatistics(std::uint32_t&) override { return false; }
  bool OpenLegacyStatData() override { return false; }
  std::uint32_t ReadLegacyUsage() override { return 0; }
  void StopLegacyStatistics() override {}

 private:
  std::int64_t busy_ = 0;  // of the latest query
};

}  // namespace

IPerfPlatform& DefaultPerfPlatform() {
  static TProcStatSource source;
  return source;
}
