// Processor count, serial number, errata and usage.
#include "cpuinfo/cxCpuReports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "CpuFixture.h"
#include "cpuinfo/uCpuDumpSource.h"
#include "cpuinfo/uCpuReport.h"

namespace cx {
namespace {

using test::CpuFixture;

// A load meter that knows `fractions` and counts its collections.
class TFakeLoad final : public ICpuLoad {
 public:
  explicit TFakeLoad(std::vector<double> fractions) : fractions_(std::move(fractions)) {}
  double CollectFraction(uint32_t processor) override {
    ++collections;
    if (processor >= fractions_.size()) throw std::runtime_error("CPU index out of bounds");
    return fractions_[processor];
  }
  std::vector<double> CollectFractions() override {
    ++collections;
    return fractions_;
  }
  int collections = 0;

 private:
  std::vector<double> fractions_;
};

constexpr uint32_t kHtt = 1u << 28;
constexpr uint32_t kPsn = 1u << 18;

TEST(CpuReportsTest, VirtualCountsDistinctApicIds) {
  struct Case {
    const char* what;
    std::vector<uint32_t> ebx;  // command 1 EBX of each processor
    std::vector<uint32_t> edx;
    uint32_t expected;
  };
  const Case cases[] = {
      {"one processor without Hyper-Threading", {0x00010800}, {0}, 1},
      {"one processor, field says 2", {0x00020800}, {kHtt}, 1},
      {"two logical processors, field says 2 each", {0x00020800, 0x01020800}, {kHtt, kHtt}, 2},
      {"16 threads, field says 32", {}, {}, 16},
      {"ids repeat: counted once", {0x00010800, 0x00010800, 0x02010800}, {0, 0, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint32_t> ebx = c.ebx, edx = c.edx;
    if (ebx.empty())
      for (uint32_t p = 0; p < 16; ++p) {
        ebx.push_back((p << 24) | (32u << 16) | 0x0800);
        edx.push_back(kHtt);
      }
    CpuFixture f(static_cast<uint32_t>(ebx.size()));
    for (size_t p = 0; p < ebx.size(); ++p) {
      f.Vendor("GenuineIntel", 1, p);
      f.Leaf(1, {0x306A9, ebx[p], 0, edx[p]}, p);
    }
    TProcessorCount count(f.context);
    EXPECT_EQ(count.Available()->Value(), ebx.size());
    EXPECT_EQ(count.Virtual()->Value(), c.expected);
  }
}

TEST(CpuReportsTest, SerialTexts) {
  EXPECT_EQ(SerialText(0, 0x1234ABCD, 0x5678), "0000-0000-1234-ABCD-0000-5678");
  EXPECT_EQ(SerialHexText(0, 0x1234ABCD, 0x5678), "000000001234ABCD00005678");

  struct Case {
    const char* vendor;
    uint32_t edx1;
    CpuidRegisters leaf3;
    bool available;
    const char* serial;
    const char* hex;
  };
  const Case cases[] = {
      // The processor signature is the upper part of the number; command 3 EAX is reserved.
      {"GenuineIntel", kPsn, {0, 0, 0x8EF18AEE, 0x0000D043}, true, "0000-0673-0000-D043-8EF1-8AEE",
       "000006730000D0438EF18AEE"},
      {"GenuineIntel", 0, {0, 0, 0, 0}, false, "0000-0673-0000-0000-0000-0000", "000006730000000000000000"},
      {"GenuineTMx86", kPsn, {0, 0x12AB34CD, 0x55, 0x66}, true, "12AB-34CD", "12AB34CD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    CpuFixture f;
    f.Vendor(c.vendor, 3).Leaf(1, {0x673, 0, 0, c.edx1}).Leaf(3, c.leaf3);
    TProcessorSerial serial(f.context, 0);
    EXPECT_EQ(serial.Available()->Value(), c.available);
    EXPECT_EQ(serial.Serial(), c.serial);
    EXPECT_EQ(serial.SerialHex(), c.hex);
  }
}

TEST(CpuReportsTest, Errata) {
  EXPECT_FALSE(FloatingPointDivisionFlawed());
  struct Case {
    const char* vendor;
    uint32_t signature;
    bool duron;
  };
  const Case cases[] = {{"AuthenticAMD", 0x630, true},
                        {"AuthenticAMD", 0x631, false},
                        {"AuthenticAMD", 0x640, false},
                        {"AuthenticAMD", 0x730, false},
                        {"GenuineIntel", 0x630, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    CpuFixture f;
    f.Vendor(c.vendor, 1).Signature(c.signature);
    TProcessorErrata errata(f.context, 0);
    EXPECT_EQ(errata.DuronCache()->Value(), c.duron);
    EXPECT_FALSE(errata.FDivError()->Value());
  }
}

TEST(CpuReportsTest, UsagePercent) {
  EXPECT_EQ(UsagePercent(0.25), 25u);
  EXPECT_EQ(UsagePercent(0.999), 99u);
  EXPECT_EQ(UsagePercent(1.0), 100u);
  EXPECT_EQ(UsagePercent(1.2), 100u);
  EXPECT_EQ(UsagePercent(-0.01), 0u);
  EXPECT_EQ(UsagePercent(std::nan("")), 0u);
}

// Usage collects once per reading from the context's load; a context without one reads 0.
TEST(CpuReportsTest, UsageReadsTheContextsLoad) {
  CpuFixture f(2);
  auto load = std::make_shared<TFakeLoad>(std::vector<double>{0.25, 0.999, 0.6});
  CpuContextRef context = MakeCpuContext(f.map, f.timers, f.system, load);
  EXPECT_EQ(TProcessorUsage(context, 1).Usage()->Value(), 99u);
  EXPECT_EQ(TProcessorUsage(context, 0).Usage()->Value(), 25u);
  EXPECT_EQ(load->collections, 2);
  EXPECT_THROW(TProcessorUsage(context, 3).Usage(), std::runtime_error) << "the meter's own error";
  EXPECT_EQ(TProcessorUsage(f.context, 0).Usage()->Value(), 0u);
}

// Two collections; as many rows as the system has processors, or fewer when the meter
// knows fewer (the meter's last instance may be the total, which stays out).
TEST(CpuReportsTest, MeasureProcessorUsage) {
  struct Case {
    std::vector<double> fractions;
    uint32_t processors;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {{0.5, 1.2, 0.85}, 2, {50, 100}},
      {{0.5}, 4, {50}},
      {{}, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.processors);
    TFakeLoad load(c.fractions);
    EXPECT_EQ(MeasureProcessorUsage(load, c.processors, 0), c.expected);
    EXPECT_EQ(load.collections, 2);
  }
}

}  // namespace
}  // namespace cx
