#include "sampling/uPowerInfo_win.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "base/uDynCalls_win.h"

namespace {

// PROCESSOR_POWER_INFORMATION (winnt.h of the SDK; not in every mingw-w64 header set).
struct ProcessorPowerInformation {
  ULONG Number, MaxMhz, CurrentMhz, MhzLimit, MaxIdleState, CurrentIdleState;
};
constexpr int kProcessorInformation = 11;  // POWER_INFORMATION_LEVEL
constexpr LONG kStatusBufferTooSmall = static_cast<LONG>(0xC0000023);

}  // namespace

double TPowerInformation::HighestCurrentMhz() {
  const auto call = dyn::CallNtPowerInformation();
  if (!call) return 0;
  if (buffer_.empty()) {
    SYSTEM_INFO si{};
    ::GetSystemInfo(&si);
    buffer_.resize(std::max<DWORD>(si.dwNumberOfProcessors, 1) * sizeof(ProcessorPowerInformation));
  }
  LONG status = call(kProcessorInformation, nullptr, 0, buffer_.data(), static_cast<ULONG>(buffer_.size()));
  // More processors than this process's group shows: the system says so; grow a little.
  for (int i = 0; status == kStatusBufferTooSmall && i < 4; ++i) {
    buffer_.resize(buffer_.size() * 2);
    status = call(kProcessorInformation, nullptr, 0, buffer_.data(), static_cast<ULONG>(buffer_.size()));
  }
  if (status < 0) return 0;
  ULONG highest = 0;
  const std::size_t n = buffer_.size() / sizeof(ProcessorPowerInformation);
  for (std::size_t i = 0; i < n; ++i) {
    ProcessorPowerInformation entry;
    std::memcpy(&entry, buffer_.data() + i * sizeof entry, sizeof entry);
    highest = std::max(highest, entry.CurrentMhz);
  }
  return highest;
}
