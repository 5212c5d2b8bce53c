// Clock speed: rounding to the marketing frequencies, model ratings and the measurement
// over the timer seam.
#include "cpuinfo/cxCpuSpeed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "CpuFixture.h"
#include "cpuinfo/uCpuDumpSource.h"

namespace cx {
namespace {

using test::CpuFixture;

// Timers that note the thread asking them to raise its priority.
class TPriorityTimers final : public ICpuTimers {
 public:
  explicit TPriorityTimers(std::shared_ptr<ICpuTimers> timers) : timers_(std::move(timers)) {}
  uint64_t TimeStampCounter() override { return timers_->TimeStampCounter(); }
  int64_t PerformanceCounter() override { return timers_->PerformanceCounter(); }
  int64_t PerformanceFrequency() override { return timers_->PerformanceFrequency(); }
  uint32_t TickCount() override { return timers_->TickCount(); }
  void Sleep(uint32_t milliseconds) override { timers_->Sleep(milliseconds); }
  void RaiseMeasurementPriority() override { raisedOn.push_back(std::this_thread::get_id()); }
  std::vector<std::thread::id> raisedOn;

 private:
  std::shared_ptr<ICpuTimers> timers_;
};

TEST(CpuSpeedTest, NormalizeSpeed) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {1433, 1433}, {2399, 2400}, {2410, 2417}, {1458, 1460}, {1475, 1480}, {1992, 1990},
      {1425, 1420}, {1493, 1490}, {1668, 1667}, {1834, 1833}, {1, 0},       {0, 0},
      // ties go up
      {1455, 1460}, {1363, 1366}, {1395, 1400},
      // the point above must fit in 32 bits
      {4294967289u, 4294967290u}, {4294967295u, 4294967290u},
  };
  for (auto [raw, normalized] : cases) EXPECT_EQ(NormalizeSpeed(raw), normalized) << raw;
}

TEST(CpuSpeedTest, ModelRatings) {
  struct Case {
    CpuVendor vendor;
    uint32_t mhz;
    uint32_t level2Kb;
    const char* rating;
  };
  const Case cases[] = {
      {CpuVendor::Amd, 1833, 512, "2500+"}, {CpuVendor::Amd, 1833, 256, ""},
      {CpuVendor::Amd, 2000, 256, "2400+"}, {CpuVendor::Amd, 2000, 512, "2600+"},
      {CpuVendor::Amd, 950, 256, "1100+"},  {CpuVendor::Amd, 2250, 256, "2800+"},
      {CpuVendor::Amd, 2200, 512, "3200+"}, {CpuVendor::Amd, 2133, 512, "2800+"},
      {CpuVendor::Amd, 2000, 1024, ""},     {CpuVendor::Amd, 1999, 512, ""},
      {CpuVendor::Intel, 2000, 512, ""},    {CpuVendor::Transmeta, 2000, 256, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mhz);
    EXPECT_EQ(ModelRatingFor(c.vendor, c.mhz, c.level2Kb * 1024), c.rating);
  }
}

TEST(CpuSpeedTest, MeasureClockFollowsTheCounters) {
  CpuFixture f;
  // 2.4e8 cycles over 0.1 s of a 10 MHz counter: 2400 MHz.
  f.timers->tsc = {1000, 1000 + 240000000};
  f.timers->counter = {5000000, 6000000};
  f.timers->frequency = 10000000;
  EXPECT_DOUBLE_EQ(MeasureClock(*f.timers), 2400.0);
  ASSERT_EQ(f.timers->sleeps.size(), 1u);
  EXPECT_EQ(f.timers->sleeps[0], 200u);
}

TEST(CpuSpeedTest, SpinsUntilFiveTicksHavePassed) {
  CpuFixture f;
  f.timers->tickStep = 0;  // the sleep alone moves the tick count
  f.timers->frequency = 1;
  f.timers->counter = {0, 1};
  MeasureClock(*f.timers);
  EXPECT_GE(f.timers->tick, 200u);
}

TEST(CpuSpeedTest, NoHighResolutionCounterReadsZero) {
  CpuFixture f;
  f.timers->tsc = {0, 1000000};
  f.timers->frequency = 0;
  EXPECT_EQ(MeasureClock(*f.timers), 0.0);
  EXPECT_TRUE(f.timers->sleeps.empty()) << "nothing to wait for";
  EXPECT_EQ(TProcessorSpeedInformation(f.context, 0).RawSpeed()->Value(), 0u);
  f.timers->frequency = 1000;  // a counter that did not move
  EXPECT_EQ(MeasureClock(*f.timers), 0.0);
}

TEST(CpuSpeedTest, TruncateSpeed) {
  EXPECT_EQ(TruncateSpeed(2399.99), 2399u);
  EXPECT_EQ(TruncateSpeed(-5), 0u);
  EXPECT_EQ(TruncateSpeed(std::nan("")), 0u);
  EXPECT_EQ(TruncateSpeed(1e12), 0xFFFFFFFFu);
}

TEST(CpuSpeedTest, SpeedObjectMeasuresInItsOwnThreadAndRounds) {
  CpuFixture f;
  f.Vendor("AuthenticAMD", 1).Signature(0x681).MaxExtended(0x80000006);
  f.Leaf(0x80000006, {0, 0, (256u << 16) | (8u << 12) | 64, 0});
  f.timers->tsc = {0, 1999500000};  // 1999.5 MHz over one second
  f.timers->counter = {0, 1000};
  f.timers->frequency = 1000;
  auto timers = std::make_shared<TPriorityTimers>(f.timers);
  TProcessorSpeedInformation speed(MakeCpuContext(f.map, timers, f.system), 0);
  EXPECT_EQ(speed.RawSpeed()->Value(), 1999u);
  EXPECT_EQ(speed.NormalizedSpeed()->Value(), 2000u);
  EXPECT_EQ(speed.ModelRating(), "2400+");
  ASSERT_EQ(timers->raisedOn.size(), 1u) << "the priority is raised once, for the measurement";
  EXPECT_NE(timers->raisedOn[0], std::this_thread::get_id());
}

TEST(CpuSpeedTest, FixedClockOfADumpReadsTheGivenSpeedExactly) {
  for (uint32_t mhz : {0u, 1u, 950u, 2596u, 3333u, 5200u}) {
    TFixedClockTimers timers(mhz);
    EXPECT_EQ(TruncateSpeed(MeasureClock(timers)), mhz);
  }
}

}  // namespace
}  // namespace cx
