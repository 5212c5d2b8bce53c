// The load meter: parser, arithmetic, sources and the 9x path, on fixture blocks.
#include <gtest/gtest.h>

#include <limits>

#include "PerfDataFixture.h"
#include "sampling/uPerfLibLive.h"

using fixture::Block;
using fixture::Build;
using fixture::FakePlatform;
using fixture::Object;
using fixture::Time;

namespace {

constexpr std::int64_t kSecond = 10000000;

// A block with `idle` in the "Processor" object, among two other objects; the counter
// sits among others too.
Block ProcessorBlock(std::vector<std::int64_t> idle, Time t = {}) {
  return Build({Object{230, {6, 10}, {1, 2}},
                Object{kProcessorObjectIndex, {240, kIdleTimeCounterIndex, 142}, std::move(idle)},
                Object{4, {6}, {7}}},
               t);
}

void Serve(FakePlatform& p, const Block& b) { p.Answers.push_back({kErrorSuccess, b.Bytes}); }

std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EqvCpuUsage& e) {
    return e.what();
  }
  return "(no exception)";
}

TEST(PerfDataParser, FindsTheObjectAndCounterAmongOthers) {
  // Counter 6 is the second of three, so each value read is instance value + 1.
  const Block b = ProcessorBlock({100, 200, 300});
  PerfParsed parsed;
  std::int64_t values[3] = {};
  ASSERT_EQ(ParsePerfData(b.Bytes.data(), b.Bytes.size(), -1, values, parsed), PerfParseResult::Ok);
  EXPECT_EQ(parsed.NumInstances, 3);
  EXPECT_EQ(values[0], 101);
  EXPECT_EQ(values[1], 201);
  EXPECT_EQ(values[2], 301);
  std::int64_t expected = 0;
  ASSERT_TRUE(SystemTimeTo100ns(2024, 5, 17, 12, 0, 0, 0, expected));
  EXPECT_EQ(parsed.SampleTime, expected);
}

TEST(PerfDataParser, MissingObjectOrCounter) {
  PerfParsed parsed;
  const Block noObject = Build({Object{230, {6}, {1}}});
  EXPECT_EQ(ParsePerfData(noObject.Bytes.data(), noObject.Bytes.size(), -1, nullptr, parsed),
            PerfParseResult::NoProcessorObject);
  const Block noCounter = Build({Object{kProcessorObjectIndex, {240, 142}, {1, 2}}});
  EXPECT_EQ(ParsePerfData(noCounter.Bytes.data(), noCounter.Bytes.size(), -1, nullptr, parsed),
            PerfParseResult::NoIdleCounter);
  const Block empty = Build({});  // what Wine answers
  EXPECT_EQ(ParsePerfData(empty.Bytes.data(), empty.Bytes.size(), -1, nullptr, parsed),
            PerfParseResult::NoProcessorObject);
}

TEST(PerfDataParser, BrokenBlocksAreNeverReadOutOfBounds) {
  struct Case {
    const char* name;
    std::function<void(Block&)> damage;
    std::size_t cutTo;  // 0 = keep the length
    PerfParseResult expected;
  };
  const std::size_t proc = 1;  // index of the "Processor" object in ProcessorBlock
  const std::vector<Case> cases = {
      {"shorter than the block header", nullptr, 40, PerfParseResult::NoProcessorObject},
      {"cut inside the first object", nullptr, fixture::kDataHeader + 20, PerfParseResult::NoProcessorObject},
      {"cut inside the last instance", nullptr, 1, PerfParseResult::NoIdleCounter},
      {"header length points outside",
       [](Block& b) { fixture::Put32(b.Bytes, 24, 0xFFFFFFF0u); }, 0, PerfParseResult::NoProcessorObject},
      {"object link points outside",
       [](Block& b) { fixture::Put32(b.Bytes, b.ObjectAt[0], 0x7FFFFFFFu); }, 0,
       PerfParseResult::NoProcessorObject},
      {"object refers to itself",
       [](Block& b) {
         fixture::Put32(b.Bytes, b.ObjectAt[0], 0);
         fixture::Put32(b.Bytes, 28, 1000000);
       },
       0, PerfParseResult::NoProcessorObject},
      {"counter definition refers to itself",
       [&](Block& b) {
         fixture::Put32(b.Bytes, b.ObjectAt[proc] + fixture::kObjectHeader, 0);
         fixture::Put32(b.Bytes, b.ObjectAt[proc] + 32, 1000000);
       },
       0, PerfParseResult::NoIdleCounter},
      // A link of 0 names the record itself: with a count as large as the field holds
      // the walk must still end at once, not visit the same record four billion times.
      {"object refers to itself, the largest count",
       [](Block& b) {
         fixture::Put32(b.Bytes, b.ObjectAt[0], 0);
         fixture::Put32(b.Bytes, 28, 0xFFFFFFFFu);
       },
       0, PerfParseResult::NoProcessorObject},
      {"counter definition refers to itself, the largest count",
       [&](Block& b) {
         fixture::Put32(b.Bytes, b.ObjectAt[proc] + fixture::kObjectHeader, 0);
         fixture::Put32(b.Bytes, b.ObjectAt[proc] + 32, 0xFFFFFFFFu);
       },
       0, PerfParseResult::NoIdleCounter},
      {"counter definitions point outside",
       [&](Block& b) { fixture::Put32(b.Bytes, b.ObjectAt[proc] + 8, 0xFFFFFF00u); }, 0,
       PerfParseResult::NoIdleCounter},
      {"instance refers to itself",
       [](Block& b) { fixture::Put32(b.Bytes, b.InstanceAt[0], 0); }, 0, PerfParseResult::NoIdleCounter},
      {"instances point outside",
       [&](Block& b) { fixture::Put32(b.Bytes, b.ObjectAt[proc] + 4, 0x10000000u); }, 0,
       PerfParseResult::NoIdleCounter},
      {"counter offset outside its counter block",
       [&](Block& b) {
         fixture::Put32(b.Bytes, b.ObjectAt[proc] + fixture::kObjectHeader + fixture::kCounterDef + 36, 4000);
       },
       0, PerfParseResult::NoIdleCounter},
      {"more instances claimed than present",
       [&](Block& b) { fixture::Put32(b.Bytes, b.ObjectAt[proc] + 40, 400); }, 0,
       PerfParseResult::NoIdleCounter},
      {"invalid system time", [](Block& b) { fixture::Put16(b.Bytes, 38, 13); }, 0,
       PerfParseResult::NoProcessorObject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Objects after the processor one would still hold a valid counter 6; leave them out.
    Block b = Build({Object{230, {6, 10}, {1, 2}},
                     Object{kProcessorObjectIndex, {240, kIdleTimeCounterIndex}, {5, 6}}});
    if (c.damage) c.damage(b);
    std::size_t length = b.Bytes.size();
    if (c.cutTo == 1) length -= 3;
    else if (c.cutTo) length = c.cutTo;
    // A copy of exactly `length` bytes, so the sanitizer sees any read past it.
    std::vector<std::uint8_t> exact(b.Bytes.begin(), b.Bytes.begin() + length);
    std::int64_t values[2] = {-7, -7};
    PerfParsed parsed;
    EXPECT_EQ(ParsePerfData(exact.data(), exact.size(), -1, values, parsed), c.expected);
    EXPECT_EQ(values[0], -7);  // untouched on failure
  }
}

TEST(PerfDataParser, CalendarConversion) {
  std::int64_t t = 0;
  ASSERT_TRUE(SystemTimeTo100ns(1601, 1, 1, 0, 0, 0, 0, t));
  EXPECT_EQ(t, 0);
  ASSERT_TRUE(SystemTimeTo100ns(1970, 1, 1, 0, 0, 0, 0, t));
  EXPECT_EQ(t, 116444736000000000LL);
  ASSERT_TRUE(SystemTimeTo100ns(2024, 2, 29, 23, 59, 59, 999, t));
  std::int64_t next = 0;
  ASSERT_TRUE(SystemTimeTo100ns(2024, 3, 1, 0, 0, 0, 0, next));
  EXPECT_EQ(next - t, 10000);  // one millisecond
  EXPECT_FALSE(SystemTimeTo100ns(2023, 2, 29, 0, 0, 0, 0, t));
  EXPECT_FALSE(SystemTimeTo100ns(2024, 0, 1, 0, 0, 0, 0, t));
}

class LoadMeter : public ::testing::Test {
 protected:
  FakePlatform platform;
  TLoadMeter meter{platform};
};

TEST_F(LoadMeter, GrowsTheBufferOnMoreDataAndParsesTheWholeBlock) {
  // An unrelated object of about 12 KB before the processor object.
  Block b = Build({Object{230, {6}, std::vector<std::int64_t>(300, 1)},
                   Object{kProcessorObjectIndex, {6}, {10, 20}}});
  ASSERT_GT(b.Bytes.size(), 12288u);
  ASSERT_LT(b.Bytes.size(), 16384u);
  Serve(platform, b);
  meter.InitLoadMeter();
  meter.CollectLoadSample();
  EXPECT_EQ(platform.RequestedSizes, (std::vector<std::uint32_t>{8192, 12288, 16384}));
  EXPECT_EQ(meter.PerfBufferSize(), 16384u);
  EXPECT_EQ(meter.LoadInstanceCount(), 2);
  // The buffer never shrinks: the next query asks for the grown size at once.
  meter.CollectLoadSample();
  EXPECT_EQ(platform.RequestedSizes.back(), 16384u);
}

TEST_F(LoadMeter, FractionArithmetic) {
  struct Case {
    const char* name;
    std::int64_t idleBefore, idleAfter;
    std::uint16_t secondAfter;
    double fraction;
    double percent;  // as SampleProcessorLoads shows it
  };
  const Case cases[] = {
      {"identical times give 0", 100, 900, 0, 0.0, 0.0},
      {"7500000 of idle in a second gives 25 %", 0, 7500000, 1, 0.25, 25.0},
      {"idle longer than the interval clamps to 0", 0, 2 * kSecond, 1, -1.0, 0.0},
      {"idle going backwards clamps to 100", kSecond, 0, 1, 2.0, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform p;
    TLoadMeter m(p);
    Serve(p, ProcessorBlock({c.idleBefore}));
    Serve(p, ProcessorBlock({c.idleAfter}, Time{.Second = c.secondAfter}));
    m.InitLoadMeter();
    m.CollectLoadSample();
    EXPECT_DOUBLE_EQ(m.SampleProcessorLoads(1, nullptr), c.percent);
    EXPECT_DOUBLE_EQ(m.LoadFraction(0), c.fraction);
  }
}

TEST_F(LoadMeter, TotalInstanceOnWindows2000AndLater) {
  // Four processors and the total; loads 10, 20, 30, 40 %, the total 99 % (never used).
  Serve(platform, ProcessorBlock({0, 0, 0, 0, 0}));
  Serve(platform, ProcessorBlock({9000000, 8000000, 7000000, 6000000, 100000}, Time{.Second = 1}));
  meter.InitLoadMeter();
  EXPECT_EQ(meter.LoadInstanceCount(), 5);  // collects the first reading
  EXPECT_EQ(meter.CountProcessors(), 4);
  double loads[5] = {-1, -1, -1, -1, -1};
  EXPECT_NEAR(meter.SampleProcessorLoads(4, loads), 25.0, 1e-9);
  EXPECT_NEAR(loads[0], 10.0, 1e-9);
  EXPECT_NEAR(loads[3], 40.0, 1e-9);
  EXPECT_EQ(loads[4], -1);
  EXPECT_NEAR(meter.LoadFraction(4), 0.99, 1e-12);  // collected all the same
}

TEST_F(LoadMeter, ProcessorCountByVersion) {
  struct Case {
    std::uint32_t major;
    std::size_t instances;
    std::int32_t expected;
  };
  for (const Case c : {Case{5, 1, 1}, Case{5, 3, 2}, Case{4, 1, 1}, Case{4, 3, 3}, Case{10, 65, 64}}) {
    SCOPED_TRACE(testing::Message() << "major " << c.major << ", instances " << c.instances);
    FakePlatform p;
    p.Version.MajorVersion = c.major;
    Serve(p, ProcessorBlock(std::vector<std::int64_t>(c.instances, 0)));
    TLoadMeter m(p);
    m.InitLoadMeter();
    EXPECT_EQ(m.CountProcessors(), c.expected);
  }
}

TEST_F(LoadMeter, IndexOutOfBounds) {
  Serve(platform, ProcessorBlock({0, 0}));
  meter.InitLoadMeter();
  EXPECT_EQ(MessageOf([&] { meter.LoadFraction(-1); }), kMsgIndexOutOfBounds);
  EXPECT_EQ(MessageOf([&] { meter.LoadFraction(2); }), kMsgIndexOutOfBounds);
  EXPECT_NO_THROW(meter.LoadFraction(1));
}

TEST_F(LoadMeter, AFailedCollectionKeepsTheReadings) {
  Serve(platform, ProcessorBlock({0}));
  Block broken = Build({Object{kProcessorObjectIndex, {6}, {5000000}}}, Time{.Second = 1});
  broken.Bytes.resize(broken.Bytes.size() - 4);  // cut through the last value
  platform.Answers.push_back({kErrorSuccess, broken.Bytes});
  Serve(platform, ProcessorBlock({7500000}, Time{.Second = 1}));
  meter.InitLoadMeter();
  meter.CollectLoadSample();
  EXPECT_EQ(MessageOf([&] { meter.CollectLoadSample(); }), kMsgNoIdleCounter);
  meter.CollectLoadSample();
  EXPECT_DOUBLE_EQ(meter.LoadFraction(0), 0.25);  // against the first good reading
}

TEST_F(LoadMeter, AFailedQueryParsesThePreviousDataAgain) {
  Serve(platform, ProcessorBlock({0}));
  platform.Answers.push_back({5, {}});  // access denied
  meter.InitLoadMeter();
  meter.CollectLoadSample();
  meter.CollectLoadSample();
  EXPECT_DOUBLE_EQ(meter.LoadFraction(0), 0.0);  // same data, same time
}

TEST_F(LoadMeter, MessagesOfMissingObjectAndCounter) {
  platform.Answers.push_back({kErrorSuccess, Build({Object{230, {6}, {1}}}).Bytes});
  meter.InitLoadMeter();
  EXPECT_EQ(MessageOf([&] { meter.CollectLoadSample(); }), kMsgNoProcessorObject);
  FakePlatform p2;
  p2.Answers.push_back({kErrorSuccess, Build({Object{kProcessorObjectIndex, {240}, {1}}}).Bytes});
  TLoadMeter m2(p2);
  m2.InitLoadMeter();
  EXPECT_EQ(MessageOf([&] { m2.CollectLoadSample(); }), kMsgNoIdleCounter);
  FakePlatform p3;
  p3.VersionFails = true;
  TLoadMeter m3(p3);
  EXPECT_EQ(MessageOf([&] { m3.InitLoadMeter(); }), kMsgNoWindowsVersion);
}

TEST_F(LoadMeter, ProcessorInformationServesWhenTheBlockHasNoProcessorObject) {
  platform.Answers.push_back({kErrorSuccess, Build({}).Bytes});  // Wine's empty block
  platform.IdleAvailable = true;
  platform.Idle = {0, 0, 0, 0};
  platform.IdleTime = 5 * kSecond;
  meter.InitLoadMeter();
  EXPECT_EQ(meter.CountProcessors(), 4);  // 4 processors + the total
  EXPECT_EQ(meter.LoadInstanceCount(), 5);
  EXPECT_EQ(meter.ActiveSource(), TLoadMeter::Source::ProcessorInformation);
  const int perfQueries = static_cast<int>(platform.RequestedSizes.size());
  platform.Idle = {10000000, 5000000, 0, 10000000};  // idle 100, 50, 0, 100 %
  platform.IdleTime = 6 * kSecond;
  double loads[4];
  EXPECT_DOUBLE_EQ(meter.SampleProcessorLoads(4, loads), 37.5);
  EXPECT_DOUBLE_EQ(loads[1], 50.0);
  EXPECT_DOUBLE_EQ(loads[2], 100.0);
  EXPECT_DOUBLE_EQ(meter.LoadFraction(4), 1.0 - 0.625);  // the total is the mean idle time
  // Decided once: the performance data is not asked again.
  EXPECT_EQ(static_cast<int>(platform.RequestedSizes.size()), perfQueries);
}

TEST_F(LoadMeter, AFailedProcessorInformationQueryKeepsTheReading) {
  platform.IdleAvailable = true;
  platform.Idle = {0, 0};
  platform.IdleTime = 5 * kSecond;
  meter.InitLoadMeter();
  meter.CollectLoadSample();
  ASSERT_EQ(meter.ActiveSource(), TLoadMeter::Source::ProcessorInformation);
  platform.IdleAvailable = false;  // the system query fails
  platform.IdleTime = 6 * kSecond;
  EXPECT_NO_THROW(meter.CollectLoadSample());
  EXPECT_DOUBLE_EQ(meter.LoadFraction(0), 0.0);  // the same reading again, as the registry path does
  EXPECT_FALSE(meter.LatestIntervalWithin(1, kSecond));
  platform.IdleAvailable = true;
  platform.Idle = {5000000, 15000000};
  platform.IdleTime = 7 * kSecond;
  meter.CollectLoadSample();  // measured from the kept reading, two seconds before
  EXPECT_DOUBLE_EQ(meter.LoadFraction(0), 0.75);
  EXPECT_DOUBLE_EQ(meter.LoadFraction(1), 0.25);
  EXPECT_TRUE(meter.LatestIntervalWithin(kSecond, 2 * kSecond));
}

TEST_F(LoadMeter, TotalOfHugeIdleCountersDoesNotOverflow) {
  // A faulty source near the top of the range: the total is the mean all the same.
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  platform.IdleAvailable = true;
  platform.Idle = {kTop - 3 * kSecond, kTop - 3 * kSecond};
  platform.IdleTime = 5 * kSecond;
  meter.InitLoadMeter();
  meter.CollectLoadSample();
  platform.Idle = {kTop - 2 * kSecond - kSecond / 2, kTop - 2 * kSecond};
  platform.IdleTime = 6 * kSecond;
  meter.CollectLoadSample();
  EXPECT_DOUBLE_EQ(meter.LoadFraction(0), 0.5);
  EXPECT_DOUBLE_EQ(meter.LoadFraction(1), 0.0);
  EXPECT_DOUBLE_EQ(meter.LoadFraction(2), 0.25);
}

TEST_F(LoadMeter, BothSourcesFailing) {
  platform.Answers.push_back({kErrorSuccess, Build({}).Bytes});
  meter.InitLoadMeter();
  EXPECT_EQ(MessageOf([&] { meter.CollectLoadSample(); }), kMsgNoProcessorObject);
  EXPECT_EQ(meter.ActiveSource(), TLoadMeter::Source::Undecided);
}

TEST_F(LoadMeter, PerformanceDataOnceChosenIsKept) {
  Serve(platform, ProcessorBlock({0, 0}));
  platform.Answers.push_back({kErrorSuccess, Build({}).Bytes});
  platform.IdleAvailable = true;
  platform.Idle = {0};
  meter.InitLoadMeter();
  meter.CollectLoadSample();
  EXPECT_EQ(MessageOf([&] { meter.CollectLoadSample(); }), kMsgNoProcessorObject);
  EXPECT_EQ(platform.IdleQueries, 0);
}

TEST(LoadMeter9x, UsageStatistic) {
  FakePlatform p;
  p.Version = OsVersion{1, 4, 10};
  p.Usage = 37;
  TLoadMeter m(p);
  m.InitLoadMeter();
  EXPECT_EQ(m.LoadInstanceCount(), 1);
  EXPECT_EQ(m.CountProcessors(), 1);
  EXPECT_FALSE(m.IsWindows2000OrLater());
  EXPECT_DOUBLE_EQ(m.LoadFraction(0), 0.37);  // collects first
  EXPECT_DOUBLE_EQ(m.SampleProcessorLoads(1, nullptr), 37.0);
  EXPECT_EQ(MessageOf([&] { m.LoadFraction(1); }), kMsgIndexOutOfBounds);
  m.ReleaseLoadMeter();
  EXPECT_EQ(p.Stops, 1);
  m.ReleaseLoadMeter();
  EXPECT_EQ(p.Stops, 1);  // stopped once

  FakePlatform noStart;
  noStart.Version = OsVersion{1, 4, 10};
  noStart.StartOpens = false;
  TLoadMeter m2(noStart);
  m2.InitLoadMeter();
  EXPECT_EQ(MessageOf([&] { m2.CollectLoadSample(); }), kMsgCannotStartStats);
  FakePlatform noData;
  noData.Version = OsVersion{1, 4, 10};
  noData.StatDataOpens = false;
  TLoadMeter m3(noData);
  m3.InitLoadMeter();
  EXPECT_EQ(MessageOf([&] { m3.CollectLoadSample(); }), kMsgCannotReadStats);
  m3.ReleaseLoadMeter();
  EXPECT_EQ(noData.Stops, 0);  // statistics were never started
}

// A shared meter reads the platform installed last; installing another releases the
// meter first, installing the same one again leaves it running. Without one it says so.
TEST(SharedLoadMeter, ReadsTheInstalledPlatform) {
  FakePlatform a, b;
  a.Version = b.Version = OsVersion{1, 4, 10};
  a.Usage = 37;
  b.Usage = 80;
  TSharedLoadMeter meter;
  EXPECT_EQ(MessageOf([&] { meter.Lock(); }), kMsgNoPlatform);
  EXPECT_FALSE(meter.IsWindows2000OrLaterOrFalse());
  meter.Release();  // nothing to release
  meter.Install(a);
  EXPECT_DOUBLE_EQ(meter.Lock()->SampleProcessorLoads(1, nullptr), 37.0);
  meter.Install(a);
  EXPECT_EQ(a.Stops, 0);
  meter.Install(b);
  EXPECT_EQ(a.Stops, 1);
  EXPECT_FALSE(meter.IsWindows2000OrLaterOrFalse());
  EXPECT_DOUBLE_EQ(meter.Lock()->SampleProcessorLoads(1, nullptr), 80.0);
  meter.Release();
  EXPECT_EQ(b.Stops, 1);
}

}  // namespace

#ifdef __linux__
#include <unistd.h>

#include <thread>

namespace {
TEST(LoadMeterLinux, ProcStatServesThroughTheProcessorInformationLayout) {
  TLoadMeter meter(DefaultPerfPlatform());
  meter.InitLoadMeter();
  EXPECT_EQ(meter.CountProcessors(), static_cast<std::int32_t>(::sysconf(_SC_NPROCESSORS_ONLN)));
  EXPECT_EQ(meter.LoadInstanceCount(), meter.CountProcessors() + 1);
  EXPECT_EQ(meter.ActiveSource(), TLoadMeter::Source::ProcessorInformation);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::vector<double> loads(meter.CountProcessors());
  const double total = meter.SampleProcessorLoads(meter.CountProcessors(), loads.data());
  EXPECT_GE(total, 0.0);
  EXPECT_LE(total, 100.0);
}
}  // namespace
#endif
