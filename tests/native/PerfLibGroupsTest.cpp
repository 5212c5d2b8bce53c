// The load meter on systems with several processor groups: the "Processor Information"
// object and its instance names, the idle times read one group at a time, and the
// choice of source when "Processor" lists one group only.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "PerfDataFixture.h"

using fixture::Build;
using fixture::FakePlatform;
using fixture::Object;
using fixture::Time;

namespace {

constexpr std::int64_t kSecond = 10000000;
constexpr std::uint32_t kInformationIndex = 1848;  // as the system's names give it

std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Idle time of processor `p` (counted group 0 first) in a reading one second after an
// all-zero one: p % 100 hundredths of a second, so that its load is 100 - p % 100 %.
std::int64_t IdleOf(int p) { return (p % 100) * kSecond / 100; }

// "Processor Information" as the system lists it: the grand total first, then each
// group from the last to the first with its total ahead of its processors, so that
// nothing is in the order the meter lays out. `idle` gives each processor's value; the
// totals read `total`, the per-group ones 7 (never to be used).
Object InformationObject(const std::vector<int>& groups, const std::function<std::int64_t(int)>& idle,
                         std::int64_t total) {
  Object o{kInformationIndex, {240, kIdleTimeCounterIndex}, {}, {}};
  auto add = [&o](const std::string& name, std::int64_t value) {
    o.Names.push_back(U16(name));
    o.Instances.push_back(value - 1);  // counter 1 holds the value plus 1
  };
  add("_Total", total);
  int first = 0;
  for (int size : groups) first += size;
  for (int g = static_cast<int>(groups.size()) - 1; g >= 0; --g) {
    first -= groups[g];
    add(std::to_string(g) + ",_Total", 7);
    for (int n = groups[g] - 1; n >= 0; --n) add(std::to_string(g) + "," + std::to_string(n), idle(first + n));
  }
  return o;
}

// A "Processor" object of group 0 only: 64 processors and its total.
Object GroupZeroProcessorObject() {
  return Object{kProcessorObjectIndex, {kIdleTimeCounterIndex}, std::vector<std::int64_t>(65, 0)};
}

TEST(ProcessorInformationParser, OrdersByGroupAndNumberAndSkipsTheGroupTotals) {
  auto block = Build({Object{230, {6}, {1}}, InformationObject({3, 2}, [](int p) { return 100 + p; }, 999)});
  std::vector<PerfProcessorValue> work;
  PerfParsed parsed;
  ASSERT_EQ(ParseProcessorInformation(block.Bytes.data(), block.Bytes.size(), kInformationIndex, -1,
                                      nullptr, work, parsed),
            PerfParseResult::Ok);
  EXPECT_EQ(parsed.NumInstances, 6);  // five processors and the one total
  std::vector<std::int64_t> values(6, -1);
  ASSERT_EQ(ParseProcessorInformation(block.Bytes.data(), block.Bytes.size(), kInformationIndex, 5,
                                      values.data(), work, parsed),
            PerfParseResult::Ok);
  EXPECT_EQ(values, (std::vector<std::int64_t>{100, 101, 102, 103, 104, 999}));
}

TEST(ProcessorInformationParser, RefusesWhatIsNotTheObjectItClaimsToBe) {
  struct Case {
    const char* name;
    std::function<void(Object&)> change;
    std::int32_t processors;
    PerfParseResult expected;
  };
  const Case cases[] = {
      {"another number of processors than asked for", [](Object&) {}, 4, PerfParseResult::NoIdleCounter},
      {"no _Total", [](Object& o) { o.Names[0] = u"1,_Total"; }, -1, PerfParseResult::NoIdleCounter},
      {"a processor named twice", [](Object& o) { o.Names[2] = u"1,0"; }, -1, PerfParseResult::NoIdleCounter},
      {"a name of no known form", [](Object& o) { o.Names[2] = u"1,x"; }, -1, PerfParseResult::NoIdleCounter},
      {"a group number past 16 bits", [](Object& o) { o.Names[2] = u"65536,1"; }, -1, PerfParseResult::NoIdleCounter},
      {"another object", [](Object& o) { o.TitleIndex = 1850; }, -1, PerfParseResult::NoProcessorObject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object o = InformationObject({3, 2}, [](int p) { return p; }, 9);
    c.change(o);
    auto block = Build({o});
    std::vector<PerfProcessorValue> work;
    PerfParsed parsed;
    std::vector<std::int64_t> values(8, -1);
    EXPECT_EQ(ParseProcessorInformation(block.Bytes.data(), block.Bytes.size(), kInformationIndex,
                                        c.processors, values.data(), work, parsed),
              c.expected);
    EXPECT_EQ(values[0], -1);  // nothing written
  }
}

TEST(ProcessorInformationParser, ANameThatLeavesItsRecordIsNeverRead) {
  auto block = Build({InformationObject({2}, [](int p) { return p; }, 9)});
  std::vector<PerfProcessorValue> work;
  PerfParsed parsed;
  // A name length reaching into the counter block, then one reaching past the data.
  for (std::uint32_t length : {64u, 0xFFFFFFF0u}) {
    auto bytes = block.Bytes;
    fixture::Put32(bytes, block.InstanceAt[1] + 20, length);
    EXPECT_EQ(ParseProcessorInformation(bytes.data(), bytes.size(), kInformationIndex, -1, nullptr,
                                        work, parsed),
              PerfParseResult::NoIdleCounter);
  }
  // Cut anywhere, the block never reads outside its bytes (the sanitizers watch).
  for (std::size_t cut = 0; cut < block.Bytes.size(); cut += 7)
    EXPECT_NE(ParseProcessorInformation(block.Bytes.data(), cut, kInformationIndex, -1, nullptr, work,
                                        parsed),
              PerfParseResult::Ok);
}

TEST(PerfTitleIndex, FindsTheNameInTheSystemsCounterNames) {
  static constexpr char16_t kNames[] =
      u"1\0" u"1847\0" u"238\0Processor\0" u"1848\0Processor Information\0" u"6\0% Processor Time\0";
  const std::u16string names(kNames, std::size(kNames) - 1);
  EXPECT_EQ(PerfTitleIndexOf(names.data(), names.size(), kProcessorInformationName), 1848u);
  EXPECT_EQ(PerfTitleIndexOf(names.data(), names.size(), u"Processor"), 238u);
  EXPECT_EQ(PerfTitleIndexOf(names.data(), names.size(), u"Memory"), 0u);
  EXPECT_EQ(PerfTitleIndexOf(nullptr, 0, u"Processor"), 0u);
  static constexpr char16_t kNoNumber[] = u"x\0Processor Information\0";
  const std::u16string cut(kNoNumber, std::size(kNoNumber) - 1);  // an index that is no number
  EXPECT_EQ(PerfTitleIndexOf(cut.data(), cut.size(), kProcessorInformationName), 0u);
}

// ---------------------------------------------------------------------------------------
// The idle times, one group at a time.

class FakeGroupQuery : public IProcessorGroupQuery {
 public:
  std::vector<int> Groups;
  int Reading = 0;          // 0: all idle times 0; 1: IdleOf
  int FailingGroup = -1;    // its query fails
  int ShortGroup = -1;      // its query answers for one processor fewer
  std::vector<int> Asked;   // groups queried, in order

  std::int32_t GroupCount() override { return static_cast<std::int32_t>(Groups.size()); }
  std::int32_t ProcessorsInGroup(std::int32_t g) override { return Groups[g]; }
  std::int32_t QueryGroupIdleTimes(std::int32_t g, std::int64_t* idle, std::int32_t capacity) override {
    Asked.push_back(g);
    if (g == FailingGroup) return -1;
    int first = 0;
    for (int i = 0; i < g; ++i) first += Groups[i];
    const int rows = Groups[g] - (g == ShortGroup ? 1 : 0);
    for (int n = 0; n < rows && n < capacity; ++n) idle[n] = Reading ? IdleOf(first + n) : 0;
    return rows;
  }
};

// The platform of a system whose "Processor" object lists group 0 only and which has
// no "Processor Information" object: its idle times come through the groups.
class GroupedPlatform : public FakePlatform {
 public:
  FakeGroupQuery Query;
  TProcessorGroupsIdle Groups;
  std::int32_t QueryProcessorIdleTimes(std::int64_t* idle, std::int32_t capacity,
                                       std::int64_t& sampleTime) override {
    sampleTime = IdleTime;
    return Groups.Query(Query, idle, capacity);
  }
};

TEST(ProcessorGroupsIdle, LaysTheGroupsOutGroupZeroFirst) {
  for (const std::vector<int>& groups : {std::vector<int>{64, 64}, std::vector<int>{64, 32, 32}}) {
    SCOPED_TRACE(testing::Message() << groups.size() << " groups");
    FakeGroupQuery query;
    query.Groups = groups;
    query.Reading = 1;
    TProcessorGroupsIdle layout;
    EXPECT_EQ(layout.Query(query, nullptr, 0), 128);
    EXPECT_TRUE(query.Asked.empty());  // counting asks no idle times
    std::vector<std::int64_t> idle(128, -1);
    ASSERT_EQ(layout.Query(query, idle.data(), 128), 128);
    for (int p = 0; p < 128; ++p) ASSERT_EQ(idle[p], IdleOf(p)) << "processor " << p;
    // A group whose query fails, or answers for fewer processors, fails the reading.
    query.FailingGroup = static_cast<int>(groups.size()) - 1;
    EXPECT_EQ(layout.Query(query, idle.data(), 128), -1);
    query.FailingGroup = -1;
    query.ShortGroup = 1;
    EXPECT_EQ(layout.Query(query, idle.data(), 128), -1);
  }
}

// ---------------------------------------------------------------------------------------
// The meter's choice of source.

TEST(LoadMeterGroups, ProcessorInformationObjectWhenProcessorListsOneGroup) {
  for (const std::vector<int>& groups : {std::vector<int>{64, 64}, std::vector<int>{64, 32, 32}}) {
    SCOPED_TRACE(testing::Message() << groups.size() << " groups");
    FakePlatform platform;
    platform.AllProcessors = 128;
    platform.InformationIndex = kInformationIndex;
    platform.Answers.push_back({kErrorSuccess, Build({GroupZeroProcessorObject()}).Bytes});
    platform.InformationAnswers.push_back(
        {kErrorSuccess, Build({InformationObject(groups, [](int) { return 0; }, 0)}).Bytes});
    platform.InformationAnswers.push_back(
        {kErrorSuccess, Build({InformationObject(groups, IdleOf, kSecond / 4)}, Time{.Second = 1}).Bytes});
    TLoadMeter meter(platform);
    meter.InitLoadMeter();
    EXPECT_EQ(meter.CountProcessors(), 128);
    EXPECT_EQ(meter.LoadInstanceCount(), 129);
    EXPECT_EQ(meter.ActiveSource(), TLoadMeter::Source::ProcessorInformationData);
    std::vector<double> loads(128, -1);
    meter.SampleProcessorLoads(128, loads.data());
    for (int p = 0; p < 128; ++p) ASSERT_NEAR(loads[p], 100.0 - p % 100, 1e-9) << "processor " << p;
    EXPECT_NEAR(meter.LoadFraction(128), 0.75, 1e-12);  // the one "_Total", last
  }
}

TEST(LoadMeterGroups, IdleTimesOfEveryGroupWhenThereIsNoProcessorInformationObject) {
  for (const std::vector<int>& groups : {std::vector<int>{64, 64}, std::vector<int>{64, 32, 32}}) {
    SCOPED_TRACE(testing::Message() << groups.size() << " groups");
    GroupedPlatform platform;
    platform.Query.Groups = groups;
    platform.AllProcessors = 128;
    platform.Answers.push_back({kErrorSuccess, Build({GroupZeroProcessorObject()}).Bytes});
    platform.IdleTime = 5 * kSecond;
    TLoadMeter meter(platform);
    meter.InitLoadMeter();
    EXPECT_EQ(meter.CountProcessors(), 128);
    EXPECT_EQ(meter.ActiveSource(), TLoadMeter::Source::ProcessorInformation);
    platform.Query.Reading = 1;
    platform.IdleTime = 6 * kSecond;
    std::vector<double> loads(128, -1);
    meter.SampleProcessorLoads(128, loads.data());
    for (int p = 0; p < 128; ++p) ASSERT_NEAR(loads[p], 100.0 - p % 100, 1e-9) << "processor " << p;
  }
}

TEST(LoadMeterGroups, ProcessorObjectStaysWhereItListsEveryProcessor) {
  struct Case {
    const char* name;
    std::int32_t all;
  };
  for (const Case c : {Case{"as many as it lists", 64}, Case{"the system does not say", -1}}) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    platform.AllProcessors = c.all;
    platform.InformationIndex = kInformationIndex;
    platform.Answers.push_back({kErrorSuccess, Build({GroupZeroProcessorObject()}).Bytes});
    TLoadMeter meter(platform);
    meter.InitLoadMeter();
    EXPECT_EQ(meter.CountProcessors(), 64);
    EXPECT_EQ(meter.ActiveSource(), TLoadMeter::Source::PerformanceData);
    EXPECT_EQ(platform.InformationQueries, 0);
    EXPECT_EQ(platform.IdleQueries, 0);
  }
  // Neither other source works: one group is what there is.
  FakePlatform platform;
  platform.AllProcessors = 128;
  platform.Answers.push_back({kErrorSuccess, Build({GroupZeroProcessorObject()}).Bytes});
  TLoadMeter meter(platform);
  meter.InitLoadMeter();
  EXPECT_EQ(meter.CountProcessors(), 64);
  EXPECT_EQ(meter.ActiveSource(), TLoadMeter::Source::PerformanceData);
}

TEST(LoadMeterGroups, AFailedProcessorInformationQueryParsesThePreviousDataAgain) {
  FakePlatform platform;
  platform.AllProcessors = 3;
  platform.InformationIndex = kInformationIndex;
  platform.Answers.push_back(
      {kErrorSuccess, Build({Object{kProcessorObjectIndex, {6}, {0, 0, 0}}}).Bytes});
  platform.InformationAnswers.push_back(
      {kErrorSuccess, Build({InformationObject({2, 1}, [](int) { return 0; }, 0)}).Bytes});
  platform.InformationAnswers.push_back({5, {}});  // access denied
  platform.InformationAnswers.push_back(
      {kErrorSuccess, Build({InformationObject({2, 1}, IdleOf, 0)}, Time{.Second = 1}).Bytes});
  TLoadMeter meter(platform);
  meter.InitLoadMeter();
  EXPECT_EQ(meter.CountProcessors(), 3);
  meter.CollectLoadSample();
  EXPECT_DOUBLE_EQ(meter.LoadFraction(2), 0.0);  // same data, same time
  meter.CollectLoadSample();
  EXPECT_NEAR(meter.LoadFraction(2), 0.98, 1e-12);
  // A reading of another number of processors is refused with the counter's message.
  platform.InformationAnswers.front() = {kErrorSuccess, Build({InformationObject({2, 2}, IdleOf, 0)}).Bytes};
  EXPECT_THROW(meter.CollectLoadSample(), EqvCpuUsage);
}

}  // namespace
