// Timers, processor count and affinity of the live processor on Windows.
#include <windows.h>

#include <intrin.h>

#include <vector>

#include "base/uDynCalls_win.h"
#include "cpuinfo/cxCpuLive.h"
#include "cpuinfo/cxCpuTexts.h"
#include "cpuinfo/cxCpuTexts_win.h"

namespace cx {
namespace {

class TWinTimers final : public ICpuTimers {
 public:
  uint64_t TimeStampCounter() override { return __rdtsc(); }
  int64_t PerformanceCounter() override {
    LARGE_INTEGER v{};
    ::QueryPerformanceCounter(&v);
    return v.QuadPart;
  }
  int64_t PerformanceFrequency() override {
    LARGE_INTEGER v{};
    if (!::QueryPerformanceFrequency(&v)) return 0;
    return v.QuadPart;
  }
  uint32_t TickCount() override { return ::GetTickCount(); }
  void Sleep(uint32_t milliseconds) override { ::Sleep(milliseconds); }
  void RaiseMeasurementPriority() override {
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  }
};

// The pin applies to the whole process, through SetProcessAffinityMask looked up by
// name (older systems lack it: then nothing is pinned). Where the system has processor
// groups, a processor the process mask cannot name is pinned through the calling
// thread's group affinity (SetThreadGroupAffinity, looked up by name too).
class TWinSystem final : public ICpuSystem {
 public:
  uint32_t ProcessorCount() override { return dyn::AvailableProcessorCount(); }
  uint32_t GetProcessAffinityMask() override {
    DWORD_PTR process = 0, system = 0;
    ::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system);
    saved_.push_back(process);
    return static_cast<uint32_t>(process);
  }
  bool CanSetProcessAffinity() override { return dyn::SetProcessAffinityMask() != nullptr; }
  void SetProcessAffinityMask(uint32_t mask) override {
    if (auto fn = dyn::SetProcessAffinityMask()) fn(::GetCurrentProcess(), mask);
  }
  // The whole saved mask goes back: on 64-bit Windows it may name processors above 31.
  void RestoreProcessAffinityMask(uint32_t saved) override {
    DWORD_PTR mask = saved;
    if (!saved_.empty()) {
      mask = saved_.back();
      saved_.pop_back();
    }
    if (auto fn = dyn::SetProcessAffinityMask()) fn(::GetCurrentProcess(), mask);
  }
  void GiveUpTimeSlice() override { ::Sleep(0); }

  std::vector<uint32_t> ProcessorGroupSizes() override {
    if (!dyn::SetThreadGroupAffinity() || !dyn::GetActiveProcessorCount()) return {};
    if (groups_.empty())
      for (WORD g = 0, n = dyn::ProcessorGroupCount(); g < n; ++g)
        groups_.push_back(dyn::ProcessorsInGroup(g));
    return groups_;
  }
  bool SetThreadGroupAffinity(uint16_t group, uint64_t mask) override {
    const auto set = dyn::SetThreadGroupAffinity();
    // A 32-bit process's mask names the first 32 processors of a group only.
    if (!set || mask == 0 || mask > static_cast<KAFFINITY>(-1)) return false;
    GROUP_AFFINITY wanted{};
    wanted.Mask = static_cast<KAFFINITY>(mask);
    wanted.Group = group;
    GROUP_AFFINITY previous{};
    if (!set(::GetCurrentThread(), &wanted, &previous)) return false;
    savedGroups_.push_back(previous);
    return true;
  }
  void RestoreThreadGroupAffinity() override {
    const auto set = dyn::SetThreadGroupAffinity();
    if (savedGroups_.empty() || !set) return;
    const GROUP_AFFINITY previous = savedGroups_.back();
    savedGroups_.pop_back();
    set(::GetCurrentThread(), &previous, nullptr);
  }

 private:
  std::vector<DWORD_PTR> saved_;
  std::vector<uint32_t> groups_;  // processors of each group, counted once
  std::vector<GROUP_AFFINITY> savedGroups_;
};

}  // namespace

std::shared_ptr<ICpuTimers> LiveTimers() { return std::make_shared<TWinTimers>(); }
std::shared_ptr<ICpuSystem> LiveSystem() { return std::make_shared<TWinSystem>(); }

CpuContextRef MakeLiveCpuContext(TCpuContext::Level2SizeFn level2Size) {
  static const bool textsLoaded = [] {
    LoadCpuTextsFromResources();
    return true;
  }();
  (void)textsLoaded;
  auto context =
      std::make_shared<TCpuContext>(LiveRegisterSource(), LiveTimers(), LiveSystem(), LiveLoad());
  context->SetLevel2Size(std::move(level2Size));
  return context;
}

}  // namespace cx
