// Units in the window and the report's text form.
#include <gtest/gtest.h>

#include "cpuinfo/uReadableUnits.h"

TEST(ReadableUnits, UnitsAfterANumberOnly) {
  const struct {
    const char* in;
    const char* want;
  } cases[] = {
      {"48.0 Kb", "48.0 KB"},
      {"1,024.0 Kb", "1,024.0 KB"},
      {"2 x 32.0 Mb", "2 x 32.0 MB"},
      {"1.0 Gb", "1.0 GB"},
      {"2.6 Ghz", "2.6 GHz"},
      {"999 Mhz", "999 MHz"},
      {"12-Way", "12-way"},
      {"8-Way, 64 bytes", "8-way, 64 bytes"},
      {"1.5 Kb / 3.0 Mb", "1.5 KB / 3.0 MB"},
      // Words that only look like units stay.
      {"Kb", "Kb"},
      {"Level 2 Mbit", "Level 2 Mbit"},
      {"Fully-Way", "Fully-Way"},
      {"12-Ways", "12-Ways"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cx::ReadableUnits(c.in), c.want) << c.in;
}
