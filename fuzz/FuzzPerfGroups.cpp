// The "Processor Information" object (systems with processor groups) over any bytes: the
// parser alone, then the load meter's switch to it from a "Processor" object that lists
// one group only, for two collections.
//
// Input: one control byte, then the block of the first collection; a second block
// signature ("PERF" in UTF-16) after it starts the block of the second collection, which
// otherwise reads the first block again. Control bits: 0-5 the processors the system
// reports beyond the 64 of group 0, 6 an idle-times source to fall back on, 7 the
// object's title index is unknown (0).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "PerfDataFixture.h"
#include "sampling/uPerfLib.h"

namespace {

constexpr std::uint32_t kInformationIndex = 1848;
constexpr std::string_view kSignature{"P\0E\0R\0F\0", 8};

void Fail(const char* what) {
  std::fprintf(stderr, "processor information: %s\n", what);
  std::abort();
}

// A walk that counts finds what a walk that reads then takes; a failed walk leaves the
// caller's values as they were.
void CheckParser(const std::vector<std::uint8_t>& block) {
  constexpr std::int64_t kUntouched = 0x5A5A5A5A5A5A5A5ALL;
  std::vector<PerfProcessorValue> work;
  PerfParsed parsed;
  const PerfParseResult look =
      ParseProcessorInformation(block.data(), block.size(), kInformationIndex, -1, nullptr, work, parsed);
  if (look != PerfParseResult::Ok) return;
  if (parsed.NumInstances < 1) Fail("an object without its total parsed");
  const std::int32_t processors = parsed.NumInstances - 1;
  for (std::int32_t ask : {processors, processors + 1}) {
    std::vector<std::int64_t> values(static_cast<std::size_t>(ask) + 1, kUntouched);
    const PerfParseResult r =
        ParseProcessorInformation(block.data(), block.size(), kInformationIndex, ask, values.data(), work, parsed);
    if (ask == processors && r != PerfParseResult::Ok) Fail("the count it found does not read");
    if (r != PerfParseResult::Ok)
      for (std::int64_t v : values)
        if (v != kUntouched) Fail("a failed parse wrote values");
  }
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

  CheckParser(first);

  // "Processor" lists group 0 (64 processors and the total); the system has more.
  fixture::FakePlatform platform;
  platform.Version = {2, 6, 1};
  platform.Answers.push_back(
      {kErrorSuccess,
       fixture::Build({fixture::Object{kProcessorObjectIndex, {kIdleTimeCounterIndex}, std::vector<std::int64_t>(65, 0)}})
           .Bytes});
  platform.AllProcessors = 64 + (control & 63);
  platform.InformationIndex = (control & 128) ? 0 : kInformationIndex;
  platform.InformationAnswers = {{kErrorSuccess, first}, {kErrorSuccess, second}};
  platform.IdleAvailable = (control & 64) != 0;
  platform.Idle.assign(static_cast<std::size_t>(platform.AllProcessors), 1000);

  TLoadMeter meter(platform);
  try {
    meter.InitLoadMeter();
    meter.CollectLoadSample();
    const std::int32_t n = meter.CountProcessors();
    if (n < 1) Fail("fewer than one processor");
    platform.IdleTime += 10000000;
    std::vector<double> loads(static_cast<std::size_t>(n), -1.0);
    const double total = meter.SampleProcessorLoads(n, loads.data());
    if (!(total >= 0.0 && total <= 100.0)) Fail("a total load outside 0..100");
    if (n > 1)
      for (double v : loads)
        if (!(v >= 0.0 && v <= 100.0)) Fail("a processor load outside 0..100");
    for (std::int32_t i = 0, count = meter.LoadInstanceCount(); i < count; ++i)
      if (std::isnan(meter.LoadFraction(i))) Fail("a load fraction that is not a number");
  } catch (const EqvCpuUsage&) {
    // The meter's own failures are answers; anything else escapes and is a fault.
  }
  meter.ReleaseLoadMeter();
  return 0;
}
