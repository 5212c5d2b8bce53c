// The RAII owners under the real GDI and file system: a canvas lets go of its bitmap
// before freeing it, refits only on a new size, and making canvases by the thousand does
// not grow the process; the file owner tells a failed CreateFileW from a handle.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/WinHandles_win.h"

namespace {

// A bitmap still selected into a DC cannot be selected into another one.
bool SelectableElsewhere(HBITMAP bitmap) {
  UniqueMemoryDc other(::CreateCompatibleDC(nullptr));
  SelectScope probe(other.get(), bitmap);
  const HGDIOBJ inOther = ::GetCurrentObject(other.get(), OBJ_BITMAP);
  return inOther == bitmap;
}

TEST(MemoryCanvasWin, HoldsItsBitmapUntilReleasedAndRefitsOnlyOnANewSize) {
  TMemoryCanvas canvas(nullptr, 40, 30);
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas.Width(), 40);
  EXPECT_EQ(canvas.Height(), 30);
  EXPECT_EQ(::GetCurrentObject(canvas.DC(), OBJ_BITMAP), canvas.Bitmap());
  EXPECT_FALSE(SelectableElsewhere(canvas.Bitmap()));
  // The screen's colour depth, not the one-bit bitmap of a fresh memory DC.
  BITMAP info{};
  ASSERT_TRUE(::GetObjectW(canvas.Bitmap(), sizeof info, &info));
  EXPECT_GT(info.bmBitsPixel, 1);

  const HBITMAP first = canvas.Bitmap();
  EXPECT_TRUE(canvas.Fit(nullptr, 40, 30));
  EXPECT_EQ(canvas.Bitmap(), first) << "same size: the kept buffer stays";
  EXPECT_TRUE(canvas.Fit(nullptr, 41, 30));
  EXPECT_EQ(canvas.Width(), 41);
  EXPECT_FALSE(canvas.Fit(nullptr, 0, 30));
  EXPECT_FALSE(canvas);
  EXPECT_EQ(canvas.DC(), nullptr);

  TMemoryCanvas dib = TMemoryCanvas::TopDownDib(4, 3);
  ASSERT_TRUE(dib && dib.Bits());
  ::SetPixelV(dib.DC(), 1, 0, RGB(0x11, 0x22, 0x33));
  ::GdiFlush();
  EXPECT_EQ(dib.Bits()[1], 0x112233u) << "row 0 first, 0x00RRGGBB";

  TMemoryCanvas moved = std::move(dib);
  EXPECT_FALSE(dib);
  const UniqueBitmap kept = moved.ReleaseBitmap();
  EXPECT_FALSE(moved);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(SelectableElsewhere(kept.get())) << "a released bitmap is out of the canvas's DC";
}

SIZE_T PagefileUsage() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  EXPECT_TRUE(::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters)));
  return counters.PagefileUsage;
}

// The table slot of the next GDI handle: it climbs while handles leak and stays put while
// every one is freed (the upper bits count reuses of a slot).
long long NextGdiSlot() {
  UniqueBrush probe(::CreateSolidBrush(0));
  return static_cast<long long>(reinterpret_cast<std::uintptr_t>(probe.get()) & 0xFFFF);
}

TEST(MemoryCanvasWin, MakingAndFreeingCanvasesKeepsHandlesAndMemoryFlat) {
  constexpr int kRounds = 300;
  constexpr int kWidth = 200;
  constexpr int kHeight = 100;
  TMemoryCanvas backBuffer;
  // Each round makes every kind of canvas: a DIB, a compatible bitmap handed out, and a
  // kept back buffer remade for a new size.
  auto round = [&](int i) {
    {
      const TMemoryCanvas dib = TMemoryCanvas::TopDownDib(kWidth, kHeight);
      ::PatBlt(dib.DC(), 0, 0, kWidth, kHeight, WHITENESS);
    }
    TMemoryCanvas picture(nullptr, kWidth, kHeight);
    const UniqueBitmap kept = picture.ReleaseBitmap();
    backBuffer.Fit(nullptr, kWidth + i % 2, kHeight);
  };
  for (int i = 0; i < 20; ++i) round(i);  // heaps settle
  const SIZE_T memoryBefore = PagefileUsage();
  const long long slotBefore = NextGdiSlot();
  for (int i = 0; i < kRounds; ++i) round(i);
  const SIZE_T memoryAfterRounds = PagefileUsage();
  const long long slotAfterRounds = NextGdiSlot();

  // Both counters move when canvases are not freed: the same canvases, kept. (Compatible
  // bitmaps, whose pixels are process memory; a DIB section's are a mapped section.)
  std::vector<TMemoryCanvas> leaked;
  leaked.reserve(kRounds);
  for (int i = 0; i < kRounds; ++i) leaked.emplace_back(nullptr, kWidth, kHeight);
  const SIZE_T memoryAfterLeak = PagefileUsage();
  const long long slotAfterLeak = NextGdiSlot();
  leaked.clear();

  const auto roundGrowth = static_cast<long long>(memoryAfterRounds) - static_cast<long long>(memoryBefore);
  const auto leakGrowth = static_cast<long long>(memoryAfterLeak) - static_cast<long long>(memoryAfterRounds);
  RecordProperty("roundGrowthBytes", std::to_string(roundGrowth));
  RecordProperty("leakGrowthBytes", std::to_string(leakGrowth));
  RecordProperty("roundSlotMove", std::to_string(slotAfterRounds - slotBefore));
  RecordProperty("leakSlotMove", std::to_string(slotAfterLeak - slotAfterRounds));
  ASSERT_GT(leakGrowth, 4 << 20) << "the memory counter does not see leaked canvases";
  ASSERT_GE(slotAfterLeak - slotAfterRounds, kRounds) << "the handle counter does not see leaked canvases";
  EXPECT_LT(roundGrowth, leakGrowth / 20) << "rounds grew " << roundGrowth << ", leaks " << leakGrowth;
  EXPECT_LT(slotAfterRounds - slotBefore, 16) << "GDI handles left behind by the rounds";
}

TEST(FileHandleWin, AFailedOpenIsEmptyAndAnOpenFileIsClosedOnce) {
  wchar_t dir[MAX_PATH] = {};
  ASSERT_GT(::GetTempPathW(MAX_PATH, dir), 0u);
  const std::wstring path = std::wstring(dir) + L"zembra-file-handle-test.tmp";
  auto openExclusive = [&](DWORD disposition) {
    return UniqueFileHandle(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_TEMPORARY, nullptr));
  };

  const UniqueFileHandle missing(::CreateFileW((std::wstring(dir) + L"no-such-dir\\x").c_str(), GENERIC_READ, 0,
                                               nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(missing) << "INVALID_HANDLE_VALUE is no handle";

  UniqueFileHandle file = openExclusive(CREATE_ALWAYS);
  ASSERT_TRUE(file);
  EXPECT_FALSE(openExclusive(OPEN_EXISTING)) << "share mode 0: a second open fails while the first is held";
  file.reset();
  EXPECT_TRUE(openExclusive(OPEN_EXISTING)) << "reset closed the file";
  EXPECT_TRUE(::DeleteFileW(path.c_str()));

  WIN32_FIND_DATAW found{};
  const UniqueFindHandle none(::FindFirstFileW(path.c_str(), &found));
  EXPECT_FALSE(none);
}

}  // namespace
