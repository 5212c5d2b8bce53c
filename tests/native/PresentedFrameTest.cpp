// The copy of the presented pixels that decides what a new frame sends to the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/uPresentedFrame.h"

namespace {

constexpr int kW = 8, kH = 5;

std::vector<std::uint32_t> Frame(std::uint32_t fill = 0xFFFFFF) {
  return std::vector<std::uint32_t>(kW * kH, fill);
}

TEST(PresentedFrame, SendsOnlyTheBoundsOfWhatDiffers) {
  TPresentedFrame shown;
  auto f = Frame();
  const TRect all{0, 0, kW, kH};
  EXPECT_EQ(shown.Changed(f.data(), kW, kH), all) << "nothing known yet";
  shown.Presented(f.data(), kW, kH, all);
  EXPECT_TRUE(shown.Changed(f.data(), kW, kH).Empty()) << "an unchanged frame presents nothing";

  f[1 * kW + 6] = 1;
  f[3 * kW + 2] = 2;
  EXPECT_EQ(shown.Changed(f.data(), kW, kH), (TRect::FromEdges(2, 1, 7, 4)));
  shown.Presented(f.data(), kW, kH, TRect::FromEdges(2, 1, 7, 4));
  EXPECT_TRUE(shown.Changed(f.data(), kW, kH).Empty());

  f[kW * kH - 1] = 3;  // the last pixel
  EXPECT_EQ(shown.Changed(f.data(), kW, kH), (TRect::FromEdges(7, 4, 8, 5)));

  EXPECT_EQ(shown.Changed(f.data(), kW - 1, kH), (TRect{0, 0, kW - 1, kH})) << "another size";
  shown.Forget();
  EXPECT_EQ(shown.Changed(f.data(), kW, kH), all);
  EXPECT_TRUE(shown.Changed(f.data(), 0, kH).Empty());
}

TEST(PresentedFrame, APartOfANewCopyLeavesTheOtherRowsUnknown) {
  TPresentedFrame shown;
  const auto f = Frame();
  shown.Presented(f.data(), kW, kH, TRect::FromEdges(0, 1, kW, 3));  // whole rows 1 and 2
  EXPECT_EQ(shown.Changed(f.data(), kW, kH), (TRect{0, 0, kW, kH}));
  shown.Presented(f.data(), kW, kH, TRect::FromEdges(2, 0, 5, kH));  // part of every row: still unknown
  EXPECT_EQ(shown.Changed(f.data(), kW, kH), (TRect{0, 0, kW, kH}));
  shown.Presented(f.data(), kW, kH, TRect::FromEdges(-3, 0, kW + 3, kH));  // clipped to the frame
  EXPECT_TRUE(shown.Changed(f.data(), kW, kH).Empty());
}

}  // namespace
