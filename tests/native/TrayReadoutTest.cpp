// The tray readout: icon index for a load, and the tip text.
#include <gtest/gtest.h>

#include <optional>

#include "ui/uTrayPacer.h"
#include "ui/uTrayReadout.h"

namespace {

TEST(TrayReadout, IconIndexRoundsHalvesToEvenAndStaysInTheList) {
  struct Case {
    int count, cpu, index;
  };
  const Case cases[] = {
      {101, 50, 50}, {101, 100, 100}, {101, 0, 0}, {12, 50, 6},  // 5.5 -> 6
      {12, 25, 3},                                              // 2.75 -> 3
      {6, 50, 2},    {2, 50, 0},                               // 2.5 -> 2, 0.5 -> 0: not up
      {17, 50, 8},   {17, 25, 4},     {17, 75, 12},            // the colour bars of 16 pixels
      {5, 50, 2},    {5, 12, 0},      {5, 13, 1},              // 0.48 and 0.52
      {12, -10, 0},  {12, 150, 11},   {1, 80, 0},  {0, 50, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " icons, " << c.cpu << "%");
    EXPECT_EQ(TrayIconIndex(c.count, c.cpu), c.index);
  }
}

TEST(TrayReadout, TipHasAMemoryLineOnlyWhenGiven) {
  EXPECT_EQ(TrayTipText(37, 62), L"CPU: 37%\r\nMemory: 62%");
  EXPECT_EQ(TrayTipText(37, 0), L"CPU: 37%\r\nMemory: 0%");
  EXPECT_EQ(TrayTipText(100, -1), L"CPU: 100%");
  EXPECT_EQ(TrayTipText(5, 9, L"Prozessor", L"Speicher"), L"Prozessor: 5%\r\nSpeicher: 9%");
}

TEST(TrayReadout, TipIsCutTo63Characters) {
  const std::wstring longTip(100, L'x');
  EXPECT_EQ(CutTrayTip(longTip), std::wstring(63, L'x'));
  EXPECT_EQ(CutTrayTip(L"short"), L"short");
}

// The picture goes at most once a second; a change waits for the next sample or the
// timer, the newest waiting picture wins, and going back to the sent one drops it.
TEST(TrayPicturePacer, SendsAtMostOncePerIntervalAndNeverDropsAChange) {
  TTrayPicturePacer pacer;
  EXPECT_TRUE(pacer.Offer(5, 10'000)) << "the first picture goes at once";
  EXPECT_FALSE(pacer.Offer(5, 10'100)) << "unchanged";
  EXPECT_FALSE(pacer.Waiting());

  EXPECT_FALSE(pacer.Offer(6, 10'200));
  EXPECT_TRUE(pacer.Waiting());
  EXPECT_EQ(pacer.WaitMs(10'200), 800u);
  EXPECT_FALSE(pacer.Offer(7, 10'500));  // the newest replaces the waiting one
  EXPECT_EQ(pacer.Due(10'999), std::nullopt);
  EXPECT_EQ(pacer.Due(11'000), std::optional<int>(7)) << "the timer sends it when the second is over";
  EXPECT_FALSE(pacer.Waiting());
  EXPECT_EQ(pacer.Due(11'500), std::nullopt);

  EXPECT_FALSE(pacer.Offer(8, 11'100));
  EXPECT_FALSE(pacer.Offer(7, 11'200)) << "back to the sent picture";
  EXPECT_FALSE(pacer.Waiting());
  EXPECT_EQ(pacer.Due(12'500), std::nullopt);

  EXPECT_FALSE(pacer.Offer(9, 11'900));
  EXPECT_TRUE(pacer.Offer(9, 12'000)) << "or the next sample sends it";
  EXPECT_FALSE(pacer.Waiting());

  // Slow samples: every change goes at once.
  EXPECT_TRUE(pacer.Offer(10, 14'000));
  EXPECT_TRUE(pacer.Offer(11, 15'000));

  pacer.Offer(12, 15'100);
  pacer.Reset();
  EXPECT_FALSE(pacer.Waiting());
  EXPECT_TRUE(pacer.Offer(11, 15'200)) << "after a reset the shell's picture is unknown";
  EXPECT_EQ(pacer.WaitMs(15'100), 0u) << "a clock that went back holds nothing";
}

}  // namespace
