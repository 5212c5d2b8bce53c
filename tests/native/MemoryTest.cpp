// Memory figures and readouts, and the grouping of whole numbers.
#include <gtest/gtest.h>

#include "sampling/uMemory.h"
#include "sampling/uThreads.h"

namespace {

constexpr std::uint64_t kGiB = 1ull << 30;

TEST(Memory, FiguresAndTheFourReadouts) {
  ResourceSample s;
  ApplyMemoryStatus(MemoryStatus{8 * kGiB, 3 * kGiB}, s);
  EXPECT_DOUBLE_EQ(s.UsedMemoryMB, 5120.0);
  EXPECT_DOUBLE_EQ(s.MemoryLoad, 62.5);
  EXPECT_DOUBLE_EQ(s.TotalMemoryMB, 8192.0);
  EXPECT_EQ(FormatMemoryReadout(s, true, false), "62.50 %");
  EXPECT_EQ(FormatMemoryReadout(s, true, true), "37.50 %");
  EXPECT_EQ(FormatMemoryReadout(s, false, false), "5,120 MB");
  EXPECT_EQ(FormatMemoryReadout(s, false, true), "3,072 MB");
  // The user's decimal separator.
  EXPECT_EQ(FormatMemoryReadout(s, true, false, ","), "62,50 %");
}

TEST(Memory, FailedReadingShowsZero) {
  ResourceSample s;
  ApplyMemoryStatus(MemoryStatus{}, s);  // all bits set: (-1, -1)
  EXPECT_EQ(s.UsedMemoryMB, 0.0);
  EXPECT_EQ(s.MemoryLoad, 0.0);
  EXPECT_DOUBLE_EQ(s.TotalMemoryMB, -1.0 / 1048576.0);
  EXPECT_EQ(FormatMemoryReadout(s, false, true), "0 MB");
  EXPECT_EQ(FormatMemoryReadout(s, true, true), "100.00 %");
  ApplyMemoryStatus(MemoryStatus{0, 0}, s);  // a system that reports nothing
  EXPECT_EQ(FormatMemoryReadout(s, true, false), "0.00 %");
}

TEST(Memory, RoundingOfTheReadouts) {
  ResourceSample s;
  s.MemoryLoad = 45.5;
  EXPECT_EQ(FormatMemoryReadout(s, true, false), "45.50 %");
  s.MemoryLoad = 0.004;
  EXPECT_EQ(FormatMemoryReadout(s, true, false), "0.00 %");
  struct Case {
    double mb;
    const char* text;
  };
  // Halves go to the even neighbour.
  for (const Case c : {Case{4095.5, "4,096 MB"}, Case{4096.5, "4,096 MB"}, Case{4096.49, "4,096 MB"},
                       Case{999.6, "1,000 MB"}}) {
    s.UsedMemoryMB = c.mb;
    EXPECT_EQ(FormatMemoryReadout(s, false, false), c.text) << c.mb;
  }
}

TEST(Memory, GroupedInteger) {
  struct Case {
    std::int64_t value;
    const char* text;
  };
  for (const Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{100000, "100,000"},
                       Case{1234567, "1,234,567"}, Case{2394, "2,394"},
                       Case{9223372036854775807LL, "9,223,372,036,854,775,807"}}) {
    EXPECT_EQ(FormatGroupedInteger(c.value), c.text);
  }
  EXPECT_EQ(FormatGroupedInteger(1234567, '.'), "1.234.567");
}

}  // namespace
