// Timers, processor count and affinity of the live processor on Linux. (The Windows
// build takes them from cxCpuLive_win.cpp.)
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <x86intrin.h>
#endif

#include "cpuinfo/cxCpuLive.h"

namespace cx {
namespace {

class TPosixTimers final : public ICpuTimers {
 public:
  uint64_t TimeStampCounter() override {
#if defined(__i386__) || defined(__x86_64__)
    return __rdtsc();
#else
    return 0;
#endif
  }
  int64_t PerformanceCounter() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
  }
  int64_t PerformanceFrequency() override { return 1000000000; }
  uint32_t TickCount() override {
    return static_cast<uint32_t>(static_cast<uint64_t>(PerformanceCounter()) / 1000000);
  }
  void Sleep(uint32_t milliseconds) override {
    timespec ts{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000};
    while (nanosleep(&ts, &ts) != 0) {
    }
  }
};

// The scheduler pins the calling thread, which is the one that executes CPUID. The
// whole previous set is kept per pin, so that a machine with more than 32 processors
// gets all of them back. The processors are offered as groups of 64, in number order,
// so that the library pins the ones past the 32 that its process mask names.
class TPosixSystem final : public ICpuSystem {
 public:
  uint32_t ProcessorCount() override {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<uint32_t>(n) : 1;
  }
  uint32_t GetProcessAffinityMask() override {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    saved_.push_back(set);
    uint32_t mask = 0;
    for (int i = 0; i < 32; ++i)
      if (CPU_ISSET(i, &set)) mask |= 1u << i;
    return mask;
  }
  bool CanSetProcessAffinity() override { return true; }
  void SetProcessAffinityMask(uint32_t mask) override {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = 0; i < 32; ++i)
      if (mask & (1u << i)) CPU_SET(i, &set);
    sched_setaffinity(0, sizeof set, &set);
  }
  void RestoreProcessAffinityMask(uint32_t saved) override {
    if (saved_.empty()) {
      SetProcessAffinityMask(saved);
      return;
    }
    cpu_set_t set = saved_.back();
    saved_.pop_back();
    sched_setaffinity(0, sizeof set, &set);
  }
  void GiveUpTimeSlice() override { sched_yield(); }

  std::vector<uint32_t> ProcessorGroupSizes() override {
    std::vector<uint32_t> groups;
    for (uint32_t left = ProcessorCount(); left > 0; left -= std::min(left, 64u))
      groups.push_back(std::min(left, 64u));
    return groups;
  }
  bool SetThreadGroupAffinity(uint16_t group, uint64_t mask) override {
    cpu_set_t previous, set;
    CPU_ZERO(&previous);
    CPU_ZERO(&set);
    for (unsigned bit = 0; bit < 64; ++bit)
      if (mask & (uint64_t{1} << bit)) {
        const unsigned cpu = group * 64u + bit;
        if (cpu >= CPU_SETSIZE) return false;
        CPU_SET(cpu, &set);
      }
    if (sched_getaffinity(0, sizeof previous, &previous) != 0 ||
        sched_setaffinity(0, sizeof set, &set) != 0)
      return false;
    savedGroups_.push_back(previous);
    return true;
  }
  void RestoreThreadGroupAffinity() override {
    if (savedGroups_.empty()) return;
    cpu_set_t set = savedGroups_.back();
    savedGroups_.pop_back();
    sched_setaffinity(0, sizeof set, &set);
  }

 private:
  std::vector<cpu_set_t> saved_;
  std::vector<cpu_set_t> savedGroups_;
};

}  // namespace

std::shared_ptr<ICpuTimers> LiveTimers() { return std::make_shared<TPosixTimers>(); }
std::shared_ptr<ICpuSystem> LiveSystem() { return std::make_shared<TPosixSystem>(); }

CpuContextRef MakeLiveCpuContext(TCpuContext::Level2SizeFn level2Size) {
  auto context =
      std::make_shared<TCpuContext>(LiveRegisterSource(), LiveTimers(), LiveSystem(), LiveLoad());
  context->SetLevel2Size(std::move(level2Size));
  return context;
}

}  // namespace cx
