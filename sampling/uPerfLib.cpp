#include "sampling/uPerfLib.h"

#include <algorithm>
#include <memory>
#include <utility>

std::int32_t TProcessorGroupsIdle::Query(IProcessorGroupQuery& query, std::int64_t* idle,
                                         std::int32_t capacity) {
  if (groups_.empty()) {
    const std::int32_t n = query.GroupCount();
    std::int32_t total = 0;
    std::vector<std::int32_t> groups;
    for (std::int32_t g = 0; g < n; ++g) {
      const std::int32_t inGroup = query.ProcessorsInGroup(g);
      if (inGroup < 0) return -1;
      groups.push_back(inGroup);
      total += inGroup;
    }
    if (total < 1) return -1;
    groups_ = std::move(groups);
    total_ = total;
  }
  if (capacity <= 0) return total_;
  std::int32_t at = 0;
  for (std::size_t g = 0; g < groups_.size() && at < capacity; ++g) {
    const std::int32_t room = std::min(groups_[g], capacity - at);
    if (room == 0) continue;
    if (query.QueryGroupIdleTimes(static_cast<std::int32_t>(g), idle + at, room) != groups_[g])
      return -1;
    at += room;
  }
  return total_;
}

// ---------------------------------------------------------------------------------------

namespace {

[[noreturn]] void Raise(PerfParseResult r) {
  throw EqvCpuUsage(r == PerfParseResult::NoIdleCounter ? kMsgNoIdleCounter
                                                        : kMsgNoProcessorObject);
}

// The mean of n counters, without a sum that could overflow whatever a faulty source
// reports: quotients and remainders are summed apart, in unsigned arithmetic (a negative
// counter counts as its two's-complement value).
std::int64_t MeanOf(const std::int64_t* values, std::int32_t n) {
  const auto count = static_cast<std::uint64_t>(n);
  std::uint64_t quotients = 0, remainders = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const auto v = static_cast<std::uint64_t>(values[i]);
    quotients += v / count;     // the sum of the quotients is at most the largest value
    remainders += v % count;    // below n * n
  }
  return static_cast<std::int64_t>(quotients + remainders / count);
}

double ClampedPercent(double fraction) {
  double v = fraction * 100.0;
  if (!(v >= 0.0)) v = 0.0;  // negative or not a number
  if (v > 100.0) v = 100.0;
  return v;
}

}  // namespace

void TLoadMeter::InitLoadMeter() {
  instanceCount_ = -1;
  perfBuffer_.assign(kPerfBufferInitialSize, 0);
  perfDataLength_ = 0;
  versionKnown_ = false;
  EnsureVersion();
}

void TLoadMeter::EnsureVersion() {
  if (!versionKnown_) {
    OsVersion v{};
    if (!platform_.QueryVersion(v)) throw EqvCpuUsage(kMsgNoWindowsVersion);
    version_ = v;
    isNtFamily_ = v.PlatformId == 2;
    versionKnown_ = true;
  }
  if (perfBuffer_.empty()) perfBuffer_.assign(kPerfBufferInitialSize, 0);
}

void TLoadMeter::ReleaseLoadMeter() {
  if (versionKnown_ && !isNtFamily_ && legacyCollecting_) {
    legacyCollecting_ = false;
    platform_.StopLegacyStatistics();
  }
  std::vector<std::uint8_t>().swap(perfBuffer_);
  perfDataLength_ = 0;
  platform_.Release();
}

void TLoadMeter::CollectLoadSample() {
  EnsureVersion();
  if (isNtFamily_)
    CollectNt();
  else
    CollectLegacy();
}

void TLoadMeter::CollectNt() {
  switch (source_) {
    case Source::PerformanceData: {
      const PerfParseResult r = CollectFromPerformanceData();
      if (r != PerfParseResult::Ok) Raise(r);
      return;
    }
    case Source::ProcessorInformationData: {
      const PerfParseResult r = CollectFromProcessorInformationData();
      if (r != PerfParseResult::Ok) Raise(r);
      return;
    }
    case Source::ProcessorInformation:
      // A failed query keeps the previous reading, as a failed performance-data query
      // does: it is taken again, so the span to it is empty and the next good reading
      // measures from it.
      if (!CollectFromProcessorInformation()) {
        std::copy(counters_.begin(), counters_.end(), scratch_.begin());
        Commit(sampleTime_);
      }
      return;
    case Source::Undecided:
      break;
  }
  // The first collection that works decides the source for the rest of the process.
  const PerfParseResult r = CollectFromPerformanceData();
  if (r == PerfParseResult::Ok) {
    source_ = Source::PerformanceData;
    if (ProcessorObjectCoversAll()) return;
    // "Processor" lists the processors of one group: the other sources list them all,
    // so the counters start anew over one of them; without either, one group it is.
    const std::int32_t instances = instanceCount_;
    instanceCount_ = -1;
    if (CollectFromProcessorInformationData() == PerfParseResult::Ok) {
      source_ = Source::ProcessorInformationData;
      return;
    }
    instanceCount_ = -1;
    if (CollectFromProcessorInformation()) {
      source_ = Source::ProcessorInformation;
      return;
    }
    instanceCount_ = -1;
    if (CollectFromPerformanceData() == PerfParseResult::Ok && instanceCount_ == instances) return;
    Raise(PerfParseResult::NoProcessorObject);
  }
  if (CollectFromProcessorInformation()) {
    source_ = Source::ProcessorInformation;
    return;
  }
  Raise(r);
}

bool TLoadMeter::ProcessorObjectCoversAll() {
  const std::int32_t all = platform_.AllProcessorCount();
  if (all < 1) return true;  // the system does not say: nothing to compare with
  const std::int32_t listed = instanceCount_ - (IsWindows2000OrLater() ? 1 : 0);
  return all <= listed;
}

long TLoadMeter::QueryInto(bool processorInformation) {
  auto size = static_cast<std::uint32_t>(perfBuffer_.size());
  auto query = [&](std::uint32_t& returned) {
    return processorInformation
               ? platform_.QueryProcessorInformationData(perfBuffer_.data(), size, returned)
               : platform_.QueryPerformanceData(perfBuffer_.data(), size, returned);
  };
  std::uint32_t returned = 0;
  long rc = query(returned);
  while (rc == kErrorMoreData) {
    size += kPerfBufferGrowth;
    perfBuffer_.resize(size);  // keeps the content; the buffer never shrinks
    returned = 0;
    rc = query(returned);
  }
  // After a failed query the previous data is parsed again.
  if (rc == kErrorSuccess) perfDataLength_ = std::min(returned, size);
  return rc;
}

PerfParseResult TLoadMeter::CollectFromPerformanceData() {
  QueryInto(false);
  PerfParsed parsed;
  if (instanceCount_ < 0) {
    const PerfParseResult r =
        ParsePerfData(perfBuffer_.data(), perfDataLength_, -1, nullptr, parsed);
    if (r != PerfParseResult::Ok) return r;
    AllocateCounters(parsed.NumInstances);
  }
  const PerfParseResult r =
      ParsePerfData(perfBuffer_.data(), perfDataLength_, instanceCount_, scratch_.data(), parsed);
  if (r != PerfParseResult::Ok) return r;
  Commit(parsed.SampleTime);
  return PerfParseResult::Ok;
}

PerfParseResult TLoadMeter::CollectFromProcessorInformationData() {
  const std::uint32_t index = platform_.ProcessorInformationIndex();
  if (index == 0) return PerfParseResult::NoProcessorObject;
  // Before the first reading of this object, the previous data is another object's.
  if (QueryInto(true) != kErrorSuccess && instanceCount_ < 0)
    return PerfParseResult::NoProcessorObject;
  PerfParsed parsed;
  if (instanceCount_ < 0) {
    const PerfParseResult r = ParseProcessorInformation(perfBuffer_.data(), perfDataLength_, index,
                                                        -1, nullptr, sortWork_, parsed);
    if (r != PerfParseResult::Ok) return r;
    AllocateCounters(parsed.NumInstances);
  }
  // A later reading of another number of processors is refused, as one that does not
  // have the instances the first had.
  const PerfParseResult r =
      ParseProcessorInformation(perfBuffer_.data(), perfDataLength_, index, instanceCount_ - 1,
                                scratch_.data(), sortWork_, parsed);
  if (r != PerfParseResult::Ok) return r;
  Commit(parsed.SampleTime);
  return PerfParseResult::Ok;
}

bool TLoadMeter::CollectFromProcessorInformation() {
  std::int64_t sampleTime = 0;
  if (processorCount_ == 0) {
    const std::int32_t n = platform_.QueryProcessorIdleTimes(nullptr, 0, sampleTime);
    if (n < 1) return false;
    processorCount_ = n;
  }
  // Laid out as the performance data would be: one instance per processor and, from
  // Windows 2000 on, the total last.
  const bool withTotal = IsWindows2000OrLater();
  const std::int32_t instances = processorCount_ + (withTotal ? 1 : 0);
  if (instanceCount_ < 0) AllocateCounters(instances);
  if (instanceCount_ != instances) return false;
  const std::int32_t got =
      platform_.QueryProcessorIdleTimes(scratch_.data(), processorCount_, sampleTime);
  if (got != processorCount_) return false;
  if (withTotal) scratch_[processorCount_] = MeanOf(scratch_.data(), processorCount_);
  std::int64_t busy = 0;
  const bool busyKnown = platform_.LatestBusyTime(busy);
  Commit(sampleTime);
  prevBusy_ = busy_;
  busy_ = busy;
  busyKnown_ = busyKnown ? std::min(busyKnown_ + 1, 2) : 0;
  return true;
}

void TLoadMeter::AllocateCounters(std::int32_t count) {
  instanceCount_ = count;
  counters_.assign(count, 0);
  prevCounters_.assign(count, 0);
  scratch_.assign(count, 0);
  readings_ = 0;
  busyKnown_ = 0;
}

void TLoadMeter::Commit(std::int64_t sampleTime) {
  // prev <- latest, latest <- the new reading; no copy, no allocation.
  std::swap(prevCounters_, counters_);
  std::swap(counters_, scratch_);
  prevSampleTime_ = sampleTime_;
  sampleTime_ = sampleTime;
  if (readings_ < 2) ++readings_;
}

void TLoadMeter::CollectLegacy() {
  if (!legacyCollecting_) {
    std::uint32_t usage = 0;
    if (!platform_.StartLegacyStatistics(usage)) throw EqvCpuUsage(kMsgCannotStartStats);
    legacyUsage_ = usage;
    if (!platform_.OpenLegacyStatData()) throw EqvCpuUsage(kMsgCannotReadStats);
    legacyCollecting_ = true;
  }
  legacyUsage_ = platform_.ReadLegacyUsage();
}

std::int32_t TLoadMeter::LoadInstanceCount() {
  EnsureVersion();
  if (!isNtFamily_) return 1;
  if (instanceCount_ < 0) CollectLoadSample();
  return instanceCount_;
}

double TLoadMeter::LoadFraction(std::int32_t index) {
  EnsureVersion();
  if (!isNtFamily_) {
    if (index != 0) throw EqvCpuUsage(kMsgIndexOutOfBounds);
    if (!legacyCollecting_) CollectLoadSample();
    return legacyUsage_ / 100.0;
  }
  if (instanceCount_ < 0) CollectLoadSample();
  if (index < 0 || index >= instanceCount_) throw EqvCpuUsage(kMsgIndexOutOfBounds);
  if (sampleTime_ == prevSampleTime_) return 0.0;
  // Differences as signed 64-bit numbers (wrapping, never undefined), divided in
  // extended precision.
  const auto idle = static_cast<std::int64_t>(static_cast<std::uint64_t>(counters_[index]) -
                                              static_cast<std::uint64_t>(prevCounters_[index]));
  const auto wall = static_cast<std::int64_t>(static_cast<std::uint64_t>(sampleTime_) -
                                              static_cast<std::uint64_t>(prevSampleTime_));
  return static_cast<double>(1.0L - static_cast<long double>(idle) / static_cast<long double>(wall));
}

bool TLoadMeter::IsWindows2000OrLater() {
  EnsureVersion();
  return version_.PlatformId >= 2 && version_.MajorVersion >= 5;
}

std::int32_t TLoadMeter::CountProcessors() {
  std::int32_t n = LoadInstanceCount();
  if (IsWindows2000OrLater()) --n;  // the last instance is the total
  return n < 1 ? 1 : n;
}

double TLoadMeter::SampleProcessorLoads(std::int32_t n, double* loads) {
  CollectLoadSample();
  return LoadsOfLatest(n, loads);
}

bool TLoadMeter::SampleProcessorLoadsWithin(std::int32_t n, double* loads, std::int64_t min100ns,
                                            std::int64_t max100ns, double& total) {
  CollectLoadSample();
  if (!LatestIntervalWithin(min100ns, max100ns) || LatestReadingStalled()) return false;
  total = LoadsOfLatest(n, loads);
  return true;
}

bool TLoadMeter::LatestIntervalWithin(std::int64_t min100ns, std::int64_t max100ns) const {
  if (versionKnown_ && !isNtFamily_) return true;
  if (readings_ < 2) return false;
  const auto span = static_cast<std::int64_t>(static_cast<std::uint64_t>(sampleTime_) -
                                              static_cast<std::uint64_t>(prevSampleTime_));
  return span >= min100ns && span <= max100ns;
}

bool TLoadMeter::LatestReadingStalled() const {
  if (source_ != Source::ProcessorInformation || readings_ < 2 || busyKnown_ < 2) return false;
  return sampleTime_ != prevSampleTime_ && busy_ == prevBusy_ && counters_ == prevCounters_;
}

double TLoadMeter::LoadsOfLatest(std::int32_t n, double* loads) {
  if (n <= 1) return ClampedPercent(LoadFraction(0));
  double sum = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double v = ClampedPercent(LoadFraction(i));
    loads[i] = v;
    sum += v;
  }
  return sum / n;
}

// ---------------------------------------------------------------------------------------

TSharedLoadMeter::TAccess TSharedLoadMeter::Lock() {
  std::unique_lock<std::mutex> guard(lock_);
  if (!meter_) throw EqvCpuUsage(kMsgNoPlatform);
  return TAccess(std::move(guard), *meter_);
}

void TSharedLoadMeter::Install(IPerfPlatform& platform) {
  std::lock_guard<std::mutex> guard(lock_);
  if (platform_ == &platform) return;
  if (meter_) meter_->ReleaseLoadMeter();
  platform_ = &platform;
  meter_ = std::make_unique<TLoadMeter>(platform);
}

void TSharedLoadMeter::Release() {
  std::lock_guard<std::mutex> guard(lock_);
  if (meter_) meter_->ReleaseLoadMeter();
}

bool TSharedLoadMeter::IsWindows2000OrLaterOrFalse() noexcept {
  try {
    return Lock()->IsWindows2000OrLater();
  } catch (...) {
    return false;
  }
}

IPerfPlatform* TSharedLoadMeter::Platform() {
  std::lock_guard<std::mutex> guard(lock_);
  return platform_;
}

TSharedLoadMeter& ProcessLoadMeter() {
  static TSharedLoadMeter meter;
  return meter;
}
