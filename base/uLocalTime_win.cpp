#include "base/uLocalTime_win.h"

#include <cstdint>

bool ToLocalMoment(std::chrono::system_clock::time_point when, LocalMoment& out) {
  // system_clock counts from 1970; FILETIME from 1601, in 100-ns steps.
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  const std::int64_t ticks =
      std::chrono::duration_cast<Ticks>(when.time_since_epoch()).count() + 116'444'736'000'000'000LL;
  const FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32)};
  FILETIME local{};
  if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &out.Time)) return false;
  const std::int64_t localTicks =
      static_cast<std::int64_t>(static_cast<std::uint64_t>(local.dwHighDateTime) << 32 | local.dwLowDateTime);
  out.UtcOffsetMinutes = static_cast<int>((localTicks - ticks) / 600'000'000);
  return true;
}
