// The performance-data block over any bytes: the parser alone, then the load meter over
// a platform that serves the bytes, for two collections.
//
// Input: one control byte, then the block of the first collection; a second block
// signature ("PERF" in UTF-16) after it starts the block of the second collection, which
// otherwise reads the first block again. Control bits: 0-2 the processors asked of
// SampleProcessorLoads, 3 an NT 4 version (no total instance), 4 a processor-information
// source to fall back on.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "PerfDataFixture.h"
#include "sampling/uPerfLib.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "perf data: %s\n", what);
  std::abort();
}

constexpr std::string_view kSignature{"P\0E\0R\0F\0", 8};

// A failed walk must leave the caller's values as they were.
void CheckParser(const std::vector<std::uint8_t>& block, std::int32_t ask) {
  constexpr std::int64_t kUntouched = 0x5A5A5A5A5A5A5A5ALL;
  PerfParsed parsed;
  const PerfParseResult look = ParsePerfData(block.data(), block.size(), -1, nullptr, parsed);
  if (look == PerfParseResult::Ok && parsed.NumInstances < 1) Fail("a processor object without instances parsed");
  std::vector<std::int64_t> values(static_cast<std::size_t>(ask), kUntouched);
  const PerfParseResult r = ParsePerfData(block.data(), block.size(), ask, values.data(), parsed);
  if (r != PerfParseResult::Ok)
    for (std::int64_t v : values)
      if (v != kUntouched) Fail("a failed parse wrote values");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t control = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = rest.size() > kSignature.size() ? rest.find(kSignature, 1) : std::string_view::npos;
  const std::string_view a = rest.substr(0, split);
  const std::string_view b = split == std::string_view::npos ? a : rest.substr(split);
  const std::vector<std::uint8_t> first(a.begin(), a.end()), second(b.begin(), b.end());

  CheckParser(first, 1 + (control & 7));

  fixture::FakePlatform platform;
  platform.Version = {2, (control & 8) ? 4u : 5u, 0};
  platform.IdleAvailable = (control & 16) != 0;
  platform.Idle = {1000, 2000};
  platform.Answers.push_back({kErrorSuccess, first});
  platform.Answers.push_back({kErrorSuccess, second});

  TLoadMeter meter(platform);
  const std::int32_t ask = control & 7;
  std::vector<double> loads(static_cast<std::size_t>(ask < 1 ? 1 : ask), -1.0);
  try {
    meter.InitLoadMeter();
    meter.CollectLoadSample();
    const double total = meter.SampleProcessorLoads(ask, loads.data());
    if (!(total >= 0.0 && total <= 100.0)) Fail("a total load outside 0..100");
    if (ask > 1)
      for (double v : loads)
        if (!(v >= 0.0 && v <= 100.0)) Fail("a processor load outside 0..100");
    const std::int32_t n = meter.LoadInstanceCount();
    if (n < 1) Fail("no instances after a collection");
    for (std::int32_t i = 0; i < n; ++i)
      if (std::isnan(meter.LoadFraction(i))) Fail("a load fraction that is not a number");
    if (meter.CountProcessors() < 1) Fail("fewer than one processor");
  } catch (const EqvCpuUsage&) {
    // The meter's own failures are answers; anything else escapes and is a fault.
  }
  meter.ReleaseLoadMeter();
  return 0;
}
