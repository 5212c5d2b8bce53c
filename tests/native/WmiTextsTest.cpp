// The two messages of the WMI client.
#include <gtest/gtest.h>

#include "sampling/uWMI.h"

TEST(WmiTexts, Messages) {
  EXPECT_EQ(WmiQueryFailedMessage("SELECT X FROM Y", "EOleException", "  Invalid class \r\n"),
            "Failed to execute WMI query: SELECT X FROM Y. Error: [EOleException] Invalid class");
  EXPECT_EQ(WmiNoObjectsMessage(kProcessorSpeedQuery),
            "No WMI objects available to fetch for query: SELECT CurrentClockSpeed, MaxClockSpeed FROM "
            "Win32_Processor");
  EXPECT_EQ(TrimBlanks(" \t "), "");
}
