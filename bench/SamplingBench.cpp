// One sampling cycle of the monitor thread (collect, loads of every processor, memory,
// statistics) on fixture sources, for 4 and 64 processors. The counter
// "allocs_per_cycle" counts heap allocations in the measured cycles (goal: 0 after the
// first cycle).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "sampling/uMemory.h"
#include "sampling/uPerfLib.h"
#include "sampling/uThreads.h"
#include "tests/native/PerfDataFixture.h"

namespace {
std::atomic<std::uint64_t> gAllocations{0};
}

// The replaced operators pair malloc with free; GCC's inliner cannot see that and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Serves two readings one second apart, alternately, as the system would copy them.
class TBenchSource final : public IPerfPlatform {
 public:
  TBenchSource(int processors, bool performanceData) : processors_(processors), perfData_(performanceData) {
    std::vector<std::int64_t> a(processors + 1), b(processors + 1);
    for (int i = 0; i <= processors; ++i) {
      a[i] = 1000000LL * i;
      b[i] = a[i] + 2500000 + 100000 * (i % 50);
    }
    using fixture::Object;
    blocks_[0] = fixture::Build({Object{230, {6, 10}, {1, 2}}, Object{kProcessorObjectIndex, {240, 6, 142}, a}}).Bytes;
    blocks_[1] = fixture::Build({Object{230, {6, 10}, {1, 2}}, Object{kProcessorObjectIndex, {240, 6, 142}, b}},
                                fixture::Time{.Second = 1})
                     .Bytes;
    idle_[0] = a;
    idle_[1] = b;
  }
  bool QueryVersion(OsVersion& v) override {
    v = OsVersion{2, 10, 0};
    return true;
  }
  long QueryPerformanceData(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& returned) override {
    if (!perfData_) return 2;
    const auto& block = blocks_[turn_ ^= 1];
    if (block.size() > size) return kErrorMoreData;
    std::memcpy(buffer, block.data(), block.size());
    returned = static_cast<std::uint32_t>(block.size());
    return kErrorSuccess;
  }
  std::int32_t QueryProcessorIdleTimes(std::int64_t* idle, std::int32_t capacity, std::int64_t& t) override {
    if (capacity > 0) {
      turn_ ^= 1;
      std::memcpy(idle, idle_[turn_].data(), sizeof(std::int64_t) * std::min(capacity, processors_));
    }
    t = (turn_ + 1) * 10000000LL;
    return processors_;
  }
  bool StartLegacyStatistics(std::uint32_t&) override { return false; }
  bool OpenLegacyStatData() override { return false; }
  std::uint32_t ReadLegacyUsage() override { return 0; }
  void StopLegacyStatistics() override {}

 private:
  int processors_;
  bool perfData_;
  int turn_ = 0;
  std::vector<std::uint8_t> blocks_[2];
  std::vector<std::int64_t> idle_[2];
};

MemoryStatus FixedMemory(bool) { return MemoryStatus{8ull << 30, 3ull << 30}; }

void SamplingCycle(benchmark::State& state) {
  const int processors = static_cast<int>(state.range(0));
  TBenchSource source(processors, state.range(1) != 0);
  TSharedLoadMeter meter(source);
  meter.Lock()->InitLoadMeter();
  meter.Lock()->CollectLoadSample();
  ResourceSample sample;
  TSharedStatistics shared;
  const std::uint64_t atStart = gAllocations.load();
  InitialiseSample(sample, meter, FixedMemory, true, {}, 0, shared);
  // The thread's start sizes the processor array: proof that the counter counts.
  state.counters["allocs_at_start"] = static_cast<double>(gAllocations.load() - atStart);
  RunSampleCycle(sample, meter, FixedMemory, true, true, kAnyInterval, shared);  // the first cycle
  const std::uint64_t before = gAllocations.load();
  for (auto _ : state) {
    RunSampleCycle(sample, meter, FixedMemory, true, true, kAnyInterval, shared);
    benchmark::DoNotOptimize(sample.CpuLoad);
  }
  const std::uint64_t allocations = gAllocations.load() - before;
  state.counters["allocs_per_cycle"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["processors"] = sample.ProcessorCount;
  state.SetLabel(state.range(1) ? "performance data" : "processor information");
}

}  // namespace

BENCHMARK(SamplingCycle)->ArgsProduct({{4, 64}, {1, 0}})->Unit(benchmark::kMicrosecond);
