#include "sampling/uTopProcess.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

struct KeyHash {
  std::size_t operator()(const std::pair<std::uint32_t, std::uint64_t>& k) const {
    return std::hash<std::uint64_t>()(k.second * 1000003u ^ k.first);
  }
};

double SharePercent(std::uint64_t used, std::int64_t span100ns, int processorCount) {
  if (span100ns <= 0 || processorCount <= 0) return 0;
  const double whole = static_cast<double>(span100ns) * processorCount;
  return std::clamp(100.0 * static_cast<double>(used) / whole, 0.0, 100.0);
}

}  // namespace

std::vector<std::pair<const ProcessTime*, std::uint64_t>> ProcessTimeUsed(
    const ProcessSnapshot& before, const ProcessSnapshot& after) {
  std::unordered_map<std::pair<std::uint32_t, std::uint64_t>, std::uint64_t, KeyHash> earlier;
  earlier.reserve(before.Processes.size());
  for (const ProcessTime& p : before.Processes) earlier[{p.Pid, p.CreateTime}] = p.CpuTime;
  std::vector<std::pair<const ProcessTime*, std::uint64_t>> used;
  used.reserve(after.Processes.size());
  for (const ProcessTime& p : after.Processes) {
    if (p.Pid == 0) continue;
    const auto it = earlier.find({p.Pid, p.CreateTime});
    const std::uint64_t start = it == earlier.end() ? 0 : it->second;
    used.emplace_back(&p, p.CpuTime >= start ? p.CpuTime - start : 0);
  }
  return used;
}

TopProcess FindTopProcess(const ProcessSnapshot& before, const ProcessSnapshot& after,
                          int processorCount) {
  const std::int64_t span = after.Time100ns - before.Time100ns;
  if (span <= 0) return {};
  const ProcessTime* best = nullptr;
  std::uint64_t bestTime = 0;
  for (const auto& [p, time] : ProcessTimeUsed(before, after)) {
    if (time == 0) continue;
    if (!best || time > bestTime || (time == bestTime && p->Pid < best->Pid)) {
      best = p;
      bestTime = time;
    }
  }
  if (!best) return {};
  const double share = SharePercent(bestTime, span, processorCount);
  if (share < kMinTopShare) return {};
  return {best->Name, best->Pid, share};
}

void TTopProcessOverSpan::Clear() {
  used_.clear();
  span100ns_ = 0;
}

void TTopProcessOverSpan::Add(const ProcessSnapshot& before, const ProcessSnapshot& after) {
  const std::int64_t span = after.Time100ns - before.Time100ns;
  if (span <= 0) return;
  span100ns_ += span;
  for (const auto& [p, time] : ProcessTimeUsed(before, after)) {
    if (time == 0) continue;
    Used& u = used_[{p->Pid, p->CreateTime}];
    u.Name = p->Name;
    u.Time += time;
  }
}

TopProcess TTopProcessOverSpan::Top(int processorCount) const {
  const std::pair<const std::pair<std::uint32_t, std::uint64_t>, Used>* best = nullptr;
  for (const auto& entry : used_) {
    if (!best || entry.second.Time > best->second.Time) best = &entry;
  }
  if (!best) return {};
  const double share = SharePercent(best->second.Time, span100ns_, processorCount);
  if (share < kMinTopShare) return {};
  return {best->second.Name, best->first.first, share};
}

std::wstring TopProcessLine(const TopProcess& top, const std::wstring& label) {
  if (!top.Known()) return {};
  const long percent = std::lround(top.Share);
  return label + L": " + top.Name + L" " + std::to_wstring(percent) + L" %";
}
