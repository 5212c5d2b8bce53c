// The drawn icon lists under the real GDI and image list: pixels of the icons handed
// out, the list's errors, and that taking an icon per sample does not grow the process.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/WinHandles_win.h"
#include "ui/uDrawnIcons_win.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// Pixels of a bitmap as 0x00BBGGRR, row 0 at the top.
std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  WindowDc screen(nullptr);
  EXPECT_EQ(::GetDIBits(screen.get(), bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS), height);
  for (auto& p : pixels) p = ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
  return pixels;
}

struct TIconPixels {
  std::vector<std::uint32_t> Color;
  std::vector<std::uint32_t> Mask;  // black where the icon is opaque
};

TIconPixels IconPixels(HICON icon, int width, int height) {
  ICONINFO info{};
  EXPECT_TRUE(::GetIconInfo(icon, &info));
  UniqueBitmap color(info.hbmColor);
  UniqueBitmap mask(info.hbmMask);
  return {BitmapPixels(color.get(), width, height), BitmapPixels(mask.get(), width, height)};
}

TEST(DrawnIconListWin, ColorBarIconsHaveTheirRowsInsideTheOutlineAt16And32Pixels) {
  struct Case {
    int size, bar;
    std::uint32_t color;
  };
  const Case cases[] = {
      {16, 0, kWhite},
      {16, 1, TColorBarIconDrawing::kGreen},
      {16, 6, TColorBarIconDrawing::kOrange},
      {16, 14, TColorBarIconDrawing::kRed},
      {32, 10, TColorBarIconDrawing::kGreen},
      {32, 11, TColorBarIconDrawing::kOrange},
      {32, 28, TColorBarIconDrawing::kRed},
  };
  for (const int size : {16, 32}) {
    const int outline = TColorBarIconDrawing::OutlineWidth(size);
    TColorBarIconList list;
    list.BuildForSize({size, size});
    ASSERT_TRUE(list.Initialized());
    EXPECT_EQ(list.IconCount(), size - 2 * outline + 1);
    EXPECT_EQ(::ImageList_GetImageCount(list.Images()), list.IconCount());
    for (const auto& c : cases) {
      if (c.size != size) continue;
      SCOPED_TRACE(testing::Message() << size << " pixels, bar " << c.bar);
      UniqueIcon icon;
      list.GetIcon(c.bar, icon);
      ASSERT_TRUE(icon);
      const TIconPixels px = IconPixels(icon.get(), size, size);
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          const std::size_t i = static_cast<std::size_t>(y * size + x);
          const bool frame = x < outline || y < outline || x >= size - outline || y >= size - outline;
          const std::uint32_t inside = y >= size - outline - c.bar ? c.color : kWhite;
          ASSERT_EQ(px.Color[i], frame ? TColorBarIconDrawing::kOutline : inside) << x << "," << y;
          ASSERT_EQ(px.Mask[i], 0u) << "transparent at " << x << "," << y;
        }
      }
    }
  }
}

// Dark pixels of an icon: where the number is.
RECT InkBox(const std::vector<std::uint32_t>& pixels, int size) {
  RECT box{size, size, -1, -1};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y * size + x)];
      if ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 3 * 0x80) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    }
  return box;
}

TEST(DrawnIconListWin, SmallIconSizeFollowsTheScreenDpi) {
  // 16 at 96 DPI, 20 at 120, 24 at 144, 32 at 192: the size the tray's lists are built at.
  WindowDc screen(nullptr);
  const int dpi = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
  EXPECT_EQ(SmallIconSize().x, ::MulDiv(16, dpi, 96)) << dpi << " DPI";
  EXPECT_EQ(SmallIconSize().y, SmallIconSize().x);
}

TEST(DrawnIconListWin, PercentageIconsShowCentredNumbersInTheMenuFont) {
  // The screen's small-icon size too, whose fonts are fitted at the screen's DPI.
  for (const int size : {16, 32, static_cast<int>(SmallIconSize().x)}) {
    SCOPED_TRACE(size);
    TPercentageIconList list;
    list.SetFont(MenuFont());
    list.BuildForSize({size, size});
    EXPECT_EQ(list.IconCount(), 101);
    EXPECT_EQ(::ImageList_GetImageCount(list.Images()), 101);
    const auto& sizes = list.Rules().FontSizes();
    EXPECT_GE(sizes[0], sizes[1]);
    EXPECT_GE(sizes[1], sizes[2]);
    EXPECT_GT(sizes[2], 1);
    for (const int n : {8, 88, 100}) {
      SCOPED_TRACE(n);
      UniqueIcon icon;
      list.GetIcon(n, icon);
      const TIconPixels px = IconPixels(icon.get(), size, size);
      EXPECT_EQ(px.Color[0], kWhite);
      EXPECT_EQ(px.Color.back(), kWhite);
      const RECT ink = InkBox(px.Color, size);
      ASSERT_LT(ink.left, ink.right) << "no number drawn";
      // Inside the icon less a pixel a side, and centred within a pixel or two.
      EXPECT_GE(ink.left, 1);
      EXPECT_LE(ink.right, size - 1);
      EXPECT_LE(std::abs((ink.left + ink.right) - size), 3);
    }
  }
}

TEST(DrawnIconListWin, GetIconBeforeBuildRaises) {
  TColorBarIconList list;
  UniqueIcon icon;
  try {
    list.GetIcon(0, icon);
    FAIL() << "no exception";
  } catch (const EDrawnIconList& e) {
    EXPECT_STREQ(e.what(), "Icon list not initialized");
  }
  list.Build(16, 16);
  list.Clear();
  EXPECT_THROW(list.GetIcon(0, icon), EDrawnIconList);
}

SIZE_T PagefileUsage() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  EXPECT_TRUE(::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters)));
  return counters.PagefileUsage;
}

TEST(DrawnIconListWin, AnIconPerSampleKeepsMemoryFlat) {
  constexpr int kSwaps = 5000;
  TColorBarIconList bars;
  bars.Build(16, 16);
  TPercentageIconList numbers;
  numbers.SetFont(MenuFont());
  numbers.Build(16, 16);

  UniqueIcon icon;
  for (int i = 0; i < 200; ++i) bars.GetIcon(i % bars.IconCount(), icon);  // heaps settle
  const SIZE_T before = PagefileUsage();
  for (int i = 0; i < kSwaps; ++i) {
    bars.GetIcon(i % bars.IconCount(), icon);
    numbers.GetIcon(i % 101, icon);
  }
  const SIZE_T afterSwaps = PagefileUsage();

  // The counter moves when icons are not freed: the same loop without freeing.
  std::vector<HICON> leaked;
  leaked.reserve(kSwaps);
  for (int i = 0; i < kSwaps; ++i) leaked.push_back(::ImageList_GetIcon(bars.Images(), i % bars.IconCount(), ILD_NORMAL));
  const SIZE_T afterLeak = PagefileUsage();
  for (HICON h : leaked) ::DestroyIcon(h);

  const auto swapGrowth = static_cast<long long>(afterSwaps) - static_cast<long long>(before);
  const auto leakGrowth = static_cast<long long>(afterLeak) - static_cast<long long>(afterSwaps);
  RecordProperty("swapGrowthBytes", std::to_string(swapGrowth));
  RecordProperty("leakGrowthBytes", std::to_string(leakGrowth));
  ASSERT_GT(leakGrowth, 1 << 20) << "the counter does not see leaked icons";
  EXPECT_LT(swapGrowth, leakGrowth / 20) << "swaps grew " << swapGrowth << ", leaks " << leakGrowth;
}

}  // namespace
