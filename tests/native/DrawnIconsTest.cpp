// The drawing rules of the tray icons, rendered on a memory surface.
#include <gtest/gtest.h>

#include "ui/uDrawnIcons.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

TEST(ColorBarIcons, RowsRiseFromTheBottomGreenOrangeRedInsideAnOutline) {
  // Bar heights at which the colour turns orange and red, from t = (inner - 1) / 3.
  struct Case {
    int size, outline, firstOrange, firstRed;
  };
  for (const Case& c : {Case{16, 1, 6, 10}, Case{20, 1, 7, 12}, Case{24, 1, 9, 16}, Case{32, 2, 11, 20}}) {
    const int inner = c.size - 2 * c.outline;
    TColorBarIconDrawing drawing;
    ASSERT_EQ(drawing.IconCount(c.size, c.size), inner + 1);
    for (int h = 0; h <= inner; ++h) {
      SCOPED_TRACE(testing::Message() << c.size << " pixels, bar " << h);
      TMemoryIconSurface surface(c.size, c.size);
      drawing.DrawIcon(h, surface);
      const std::uint32_t bar = h >= c.firstRed      ? TColorBarIconDrawing::kRed
                                : h >= c.firstOrange ? TColorBarIconDrawing::kOrange
                                                     : TColorBarIconDrawing::kGreen;
      for (int y = 0; y < c.size; ++y) {
        const bool frameRow = y < c.outline || y >= c.size - c.outline;
        const std::uint32_t inside = y >= c.size - c.outline - h ? bar : kWhite;
        for (int x = 0; x < c.size; ++x) {
          const bool frame = frameRow || x < c.outline || x >= c.size - c.outline;
          ASSERT_EQ(surface.Pixel(x, y), frame ? TColorBarIconDrawing::kOutline : inside) << x << "," << y;
        }
      }
    }
  }
}

TEST(ColorBarIcons, ColourRowsOf16PixelIcons) {
  EXPECT_EQ(TColorBarIconDrawing::kGreen, 0x008000u);
  EXPECT_EQ(TColorBarIconDrawing::kOrange, 0x00A5FFu);  // red 255, green 165
  EXPECT_EQ(TColorBarIconDrawing::kRed, 0x0000FFu);
  for (int h = 1; h <= 16; ++h) {
    const auto expected = h <= 6 ? 0x008000u : h <= 11 ? 0x00A5FFu : 0x0000FFu;
    EXPECT_EQ(TColorBarIconDrawing::BarColor(h, 16), expected) << "bar " << h;
  }
}

// A model font one point wide per character and 1.2 points high: in a 16 x 16 icon the
// box is 14 x 14, so "8" fits at 12 (height), "88" at 7 and "100" at 4 (width).
TEST(PercentageIcons, SizePerDigitCountAndCentred) {
  TPercentageIconDrawing drawing;
  EXPECT_EQ(drawing.IconCount(16, 16), 101);
  struct Case {
    int index, size, x, y;
  };
  const Case cases[] = {
      {0, 12, 2, 1},  // 12 x 14 at ((16 - 12) / 2, (16 - 14) / 2)
      {9, 12, 2, 1},   {10, 7, 1, 4},  // 14 x 8
      {99, 7, 1, 4},   {100, 4, 2, 5},  // 12 x 5
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    TMemoryIconSurface surface(16, 16, 1.0, 1.2);
    drawing.DrawIcon(c.index, surface);
    EXPECT_EQ(drawing.FontSizes(), (std::array<int, 3>{12, 7, 4}));
    EXPECT_EQ(surface.LastText().Text, std::to_wstring(c.index));
    EXPECT_EQ(surface.LastText().Size, c.size);
    EXPECT_EQ(surface.LastText().X, c.x);
    EXPECT_EQ(surface.LastText().Y, c.y);
    EXPECT_EQ(surface.Pixel(c.x, c.y), kBlack);
    EXPECT_EQ(surface.Pixel(c.x - 1, c.y), kWhite);
    EXPECT_EQ(surface.Pixel(15, 15), kWhite);
  }
}

TEST(PercentageIcons, FontTooLargeForSizeOneStillDrawsAtOne) {
  // 20.5 points a character: even "8" at size 1 is 21 wide. The text then starts left of
  // the icon, at (16 - 21) / 2 truncated toward zero.
  TPercentageIconDrawing drawing;
  TMemoryIconSurface surface(16, 16, 20.5, 1.2);
  drawing.DrawIcon(5, surface);
  EXPECT_EQ(drawing.FontSizes(), (std::array<int, 3>{1, 1, 1}));
  EXPECT_EQ(surface.LastText().Size, 1);
  EXPECT_EQ(surface.LastText().X, -2);
}

TEST(PercentageIcons, UsesTheGivenFontAndRefitsAfterAReset) {
  TPercentageIconDrawing drawing;
  drawing.SetFont(TIconFont{L"Tahoma", 400, false, 1});
  TMemoryIconSurface small(16, 16, 1.0, 1.2);
  drawing.DrawIcon(42, small);
  ASSERT_NE(small.SelectedFont(), nullptr);
  EXPECT_EQ(small.SelectedFont()->FaceName, L"Tahoma");
  EXPECT_EQ(drawing.FontSizes()[1], 7);

  TMemoryIconSurface large(32, 32, 1.0, 1.2);
  drawing.DrawIcon(42, large);
  EXPECT_EQ(drawing.FontSizes()[1], 7);  // still the sizes fitted for 16 pixels
  drawing.ResetDrawingCache();
  drawing.DrawIcon(42, large);
  EXPECT_EQ(drawing.FontSizes()[1], 15);  // 30 wide
}

TEST(IconHelpers, FitFontSizeStopsAtTheFirstSizeThatDoesNotFit) {
  TMemoryIconSurface surface(16, 16, 1.0, 1.0);
  EXPECT_EQ(FitFontSize(surface, 10, 10, L"88"), 5);
  EXPECT_EQ(FitFontSize(surface, 500, 500, L"8"), 100);  // the largest size tried
  EXPECT_EQ(FitFontSize(surface, 0, 0, L"8"), 1);
}

}  // namespace
