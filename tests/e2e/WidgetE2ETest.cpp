// The widget against the real Zembra.exe: placement, drawing, dragging, the lock and the
// presets, tray mode by hot key and tray double-click, the tray icon after a shell
// restart, and the two ways out.
#include <windows.h>
#include <shellapi.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/WinHandles_win.h"
#include "ui/uWindowMessages.h"
#include "tests/e2e/Driver.h"
#include "tests/e2e/WidgetE2E.h"
#include "ui/forms_res.h"
#include "ui/MainFormLayout.h"
#include "ui/uColorThemes.h"
#include "ui/ui_res.h"

using namespace e2e;

namespace {

// Distinct colours so that a screenshot tells the elements apart (0x00BBGGRR).
constexpr std::uint32_t kRed = 0x000000FF;
constexpr std::uint32_t kGreen = 0x0000C000;
constexpr std::uint32_t kBlue = 0x00FF0000;
constexpr std::uint32_t kText = 0x00800080;

// An opaque widget: the colour key would let the mouse through its background.
std::string OpaqueIni(const TIniEntries& more = {}) {
  TIniEntries entries{{"Transparency", "0"}, {"AlphaBlend", "0"}, {"AutoHideControls", "0"},
                      {"PosX", "300"}, {"PosY", "200"}};
  entries.insert(entries.end(), more.begin(), more.end());
  return WidgetIni(entries);
}

// Every widget test runs in this fixture; most begin with its Start.
class WidgetE2E : public TWidgetStart {};

RECT WorkArea() {
  RECT r{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

TEST_F(WidgetE2E, OpensCentredOnFirstLaunchAndStoresThePosition) {
  ScratchDir dir("WidgetFirstLaunch");
  ZembraProcess z;
  HWND main = StartVisible(z, dir);
  ASSERT_NE(main, nullptr);
  const RECT r = WindowRectOf(main);
  const int w = ::GetSystemMetrics(SM_CXSCREEN);
  const int h = ::GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(r.left, (w - 250) / 2);
  EXPECT_EQ(r.top, (h - 105) / 2);
  EXPECT_EQ(r.right - r.left, 250);
  EXPECT_EQ(r.bottom - r.top, 105);
  // No taskbar button: the widget is owned by a hidden tool window.
  HWND owner = ::GetWindow(main, GW_OWNER);
  ASSERT_NE(owner, nullptr);
  EXPECT_TRUE(::GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(::IsWindowVisible(owner));
  EXPECT_TRUE(::GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_TOPMOST);
  ASSERT_EQ(CloseAndWait(z, main), 0);
  const std::wstring ini = ReadText(dir.ini());
  EXPECT_EQ(IniValue(ini, "FirstLaunch"), "0");
  EXPECT_EQ(IniValue(ini, "PosX"), std::to_string((w - 250) / 2));
  EXPECT_EQ(IniValue(ini, "PosY"), std::to_string((h - 105) / 2));
}

TEST_F(WidgetE2E, StoredPositionOffTheScreenIsBroughtWhollyIntoTheWorkArea) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetClamp", WidgetIni({{"PosX", "5000"}, {"PosY", "5000"}, {"AlwaysOnTop", "0"}})));
  const RECT work = WorkArea();
  const RECT r = WindowRectOf(main);
  EXPECT_EQ(r.right, work.right);
  EXPECT_EQ(r.bottom, work.bottom);
  EXPECT_EQ(r.right - r.left, 250);
  EXPECT_FALSE(::GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(CloseAndWait(z, main), 0);
  const std::wstring ini = ReadText(dir->ini());
  EXPECT_EQ(IniValue(ini, "PosX"), std::to_string(work.right - 250));
  EXPECT_EQ(IniValue(ini, "PosY"), std::to_string(work.bottom - 105));
}

TEST_F(WidgetE2E, DisplayChangeBringsAWidgetOffTheMonitorsBack) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetDisplayChange", OpaqueIni()));
  // As if the monitor it was on had gone: mostly left of the only one.
  ::SetWindowPos(main, nullptr, -200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_EQ(WindowRectOf(main).left, -200);
  ::SendMessageW(main, WM_DISPLAYCHANGE, 24, MAKELPARAM(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
  const RECT r = WindowRectOf(main);
  EXPECT_EQ(r.left, WorkArea().left);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(CloseAndWait(z, main), 0);
  EXPECT_EQ(IniValue(ReadText(dir->ini()), "PosX"), std::to_string(WorkArea().left));
}

TEST_F(WidgetE2E, ScreenShowsTheChartLinesAndTheGauge) {
  ScratchDir dir("WidgetScreenshot");
  // Transparency on, as by default: the background is cut out, the drawing stays.
  WriteText(dir.ini(), WidgetIni({{"PosX", "400"}, {"PosY", "300"}, {"Rate", "100"},
                                  {"GraphCPUColor1", std::to_string(kRed)},
                                  {"GraphMemoryColor", std::to_string(kGreen)},
                                  {"BarColor", std::to_string(kBlue)},
                                  {"TextColor", std::to_string(kText)},
                                  {"AlphaBlend", "0"}}));
  ZembraProcess z;
  HWND main = StartVisible(z, dir);
  ASSERT_NE(main, nullptr);
  const RECT r = WindowRectOf(main);
  // Chart at (0, 24) to the gauge at width - 40; gauge 32 wide from the top 26.
  const int w = r.right - r.left;
  const RECT chart{0, 24, w - 40, 100};
  const RECT gauge{w - 40, 26, w - 8, 99};
  bool seen = WaitUntil(
      [&] {
        const TScreenShot shot = CaptureScreen(r);
        return shot.Count(kRed, chart) > 20 && shot.Count(kGreen, chart) > 20 &&
               shot.Count(kBlue, gauge) + shot.Count(kText, gauge) > 10;
      },
      15s, 250ms);
  const TScreenShot shot = CaptureScreen(r);
  EXPECT_TRUE(seen) << "processor line " << shot.Count(kRed, chart) << ", memory line "
                    << shot.Count(kGreen, chart) << ", gauge " << shot.Count(kBlue, gauge) << "+"
                    << shot.Count(kText, gauge);
  // The speed and memory labels are printed in the text colour above the chart.
  EXPECT_GT(shot.Count(kText, RECT{0, 0, w, 22}), 10);
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

// Rows of `shot` inside `cols` x [top, bottom) holding a pixel of `color`, as runs of
// consecutive rows (first, past-the-end).
std::vector<std::pair<int, int>> InkRuns(const TScreenShot& shot, std::uint32_t color, int left, int right,
                                         int top, int bottom) {
  std::vector<std::pair<int, int>> runs;
  for (int y = top; y < bottom; ++y) {
    bool ink = false;
    for (int x = left; x < right && !ink; ++x) ink = shot.At(x, y) == color;
    if (!ink) continue;
    if (!runs.empty() && runs.back().second == y)
      runs.back().second = y + 1;
    else
      runs.push_back({y, y + 1});
  }
  return runs;
}

// Run also at other DPIs (scripts/wine-run-dpi.sh): the widget keeps its design at the
// screen's scale and no two of its texts run into each other.
TEST_F(WidgetE2E, DpiScaledLayoutKeepsTheTextsApart) {
  const int dpi = TestDpi();
  // A low widget, where the axis labels crowd first.
  ASSERT_NO_FATAL_FAILURE(Start("WidgetDpi", OpaqueIni({{"PosWidth", "250"}, {"PosHeight", "80"},
                                                         {"TextColor", std::to_string(kText)},
                                                         {"BackgroundColor", "16777215"}})));
  const RECT r = WindowRectOf(main);
  const int w = r.right - r.left, h = r.bottom - r.top;
  EXPECT_EQ(w, AtTestDpi(250));
  EXPECT_EQ(h, AtTestDpi(80));
  const TMainFormLayout l = LayoutMainForm(w, h, false, dpi);
  // Wait for the first readouts, then look.
  ASSERT_TRUE(WaitUntil([&] {
    const TScreenShot shot = CaptureScreen(r);
    return shot.Count(kText, RECT{l.MemoryLabel.Left, 0, w, l.Chart.Top}) > 5;
  }, 15s, 250ms));
  std::this_thread::sleep_for(1s);
  const TScreenShot shot = CaptureScreen(r);

  // The two readouts: nothing of the clock speed reaches the memory figure's box.
  const int labelTop = l.CpuSpeedLabel.Top, labelBottom = l.Chart.Top;
  EXPECT_TRUE(InkRuns(shot, kText, l.MemoryLabel.Left - AtTestDpi(2), l.MemoryLabel.Left, labelTop, labelBottom).empty())
      << "the readouts run together";

  // The axis labels, left of the axis line (the column of text colour down the chart):
  // each row run of ink is one label, no taller than the font's em.
  int axis = -1;
  for (int x = l.Chart.Left; x < l.Chart.Left + l.Chart.Width / 2 && axis < 0; ++x)
    if (shot.Count(kText, RECT{x, l.Chart.Top, x + 1, l.Chart.Bottom()}) > l.Chart.Height / 2) axis = x;
  ASSERT_GT(axis, 0) << "no axis line";
  const auto runs = InkRuns(shot, kText, l.Chart.Left, axis - 1, l.Chart.Top, l.Chart.Bottom());
  EXPECT_GE(runs.size(), 2u) << "0 and 100 always";
  const int em = ::MulDiv(8, dpi, 72);
  for (const auto& [first, past] : runs) EXPECT_LE(past - first, em) << "labels touching at row " << first;
  EXPECT_EQ(CloseAndWait(z, main), 0);
  // The settings keep design units: the same apparent size at any DPI.
  EXPECT_EQ(IniValue(ReadText(dir->ini()), "PosWidth"), "250");
  EXPECT_EQ(IniValue(ReadText(dir->ini()), "PosHeight"), "80");
}

// Columns of `shot` inside [left, right) x [top, bottom) holding a pixel of `color`, as
// runs (first, past-the-end) joined across gaps narrower than `join`.
std::vector<std::pair<int, int>> InkColumns(const TScreenShot& shot, std::uint32_t color, int left, int right,
                                            int top, int bottom, int join) {
  std::vector<std::pair<int, int>> runs;
  for (int x = left; x < right; ++x) {
    if (shot.Count(color, RECT{x, top, x + 1, bottom}) == 0) continue;
    if (!runs.empty() && x - runs.back().second < join)
      runs.back().second = x + 1;
    else
      runs.push_back({x, x + 1});
  }
  return runs;
}

// The rows of ink of a digit in the design's face and size, drawn here at 96 DPI.
int DesignReadoutInkHeight() {
  TMemoryCanvas canvas = TMemoryCanvas::TopDownDib(80, 30);
  const RECT all{0, 0, 80, 30};
  ::FillRect(canvas.DC(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  LOGFONTW lf{};
  lf.lfHeight = -11;
  lf.lfWeight = FW_BOLD;
  lf.lfQuality = NONANTIALIASED_QUALITY;
  ::lstrcpynW(lf.lfFaceName, L"MS Sans Serif", LF_FACESIZE);
  UniqueFont font(::CreateFontIndirectW(&lf));
  SelectScope selected(canvas.DC(), font.get());
  ::SetBkMode(canvas.DC(), TRANSPARENT);
  ::TextOutW(canvas.DC(), 2, 2, L"0", 1);
  ::GdiFlush();
  int first = -1, last = -1;
  const auto* bits = static_cast<const std::uint32_t*>(canvas.Bits());
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x)
      if ((bits[y * 80 + x] & 0xFFFFFF) != 0xFFFFFF) {
        if (first < 0) first = y;
        last = y;
      }
  return first < 0 ? 0 : last - first + 1;
}

// Run also at 144 and 192 DPI: the readouts' text grows with the scale, past the sizes of
// the design's bitmap face (twice its height at 192 DPI).
TEST_F(WidgetE2E, DpiScaledReadoutsGrowWithTheScale) {
  const int dpi = TestDpi();
  ASSERT_NO_FATAL_FAILURE(Start("WidgetDpiText", OpaqueIni({{"TextColor", std::to_string(kText)},
                                                             {"BackgroundColor", "16777215"},
                                                             {"MemoryAsPercentage", "1"}})));
  const RECT r = WindowRectOf(main);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const TMainFormLayout l = LayoutMainForm(w, h, false, dpi);
  const RECT band{l.MemoryLabel.Left, 0, l.Hide.Left, l.Chart.Top};
  // Wait for the first memory figure ("37.12 %").
  ASSERT_TRUE(WaitUntil([&] { return CaptureScreen(r).Count(kText, band) > 5; }, 15s, 250ms));
  std::this_thread::sleep_for(1s);
  const TScreenShot shot = CaptureScreen(r);
  // The memory figure, the last readout of the row: its digits, point and per cent sign
  // stand between the digits' top and the baseline.
  const auto readouts = InkColumns(shot, kText, l.Menu.Right(), l.Hide.Left, band.top, band.bottom, AtTestDpi(6));
  ASSERT_FALSE(readouts.empty());
  const auto runs = InkRuns(shot, kText, readouts.back().first, readouts.back().second, band.top, band.bottom);
  ASSERT_EQ(runs.size(), 1u);
  const int design = DesignReadoutInkHeight();
  ASSERT_GT(design, 4);
  const int expected = ::MulDiv(design, dpi, 96);
  EXPECT_NEAR(runs[0].second - runs[0].first, expected, 1) << "design ink height " << design << " at " << dpi;
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

// White text on a black window: the gauge's value over the window colour is in the text
// colour, not black (which would vanish).
TEST_F(WidgetE2E, GaugeValueShowsInTheTextColourOnABlackWindow) {
  constexpr std::uint32_t kWhiteText = 0x00F0F0F0;
  ASSERT_NO_FATAL_FAILURE(Start("WidgetGaugeText", OpaqueIni({{"TextColor", std::to_string(kWhiteText)},
                                                               {"BackgroundColor", "0"},
                                                               {"BarColor", std::to_string(kBlue)},
                                                               {"Rate", "100"}})));
  const RECT r = WindowRectOf(main);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const TMainFormLayout l = LayoutMainForm(w, h, false, TestDpi());
  const RECT gauge{l.Gauge.Left, l.Gauge.Top, l.Gauge.Right(), l.Gauge.Bottom()};
  const RECT upper{l.Gauge.Left, l.Gauge.Top, l.Gauge.Right(), l.Gauge.Top + l.Gauge.Height / 2};
  const int area = l.Gauge.Width * l.Gauge.Height;
  // The value always shows: pixels of neither the window nor the bar. While the bar is
  // below the middle (a machine that is not busy), the value lies over the window colour
  // and is in the text colour there.
  auto value = [&](const TScreenShot& shot) { return area - shot.Count(0, gauge) - shot.Count(kBlue, gauge); };
  auto barLow = [&](const TScreenShot& shot) { return shot.Count(kBlue, upper) == 0; };
  TScreenShot shot = CaptureScreen(r);
  const bool seen = WaitUntil([&] {
    shot = CaptureScreen(r);
    return value(shot) > 10 && (!barLow(shot) || shot.Count(kWhiteText, upper) > 10);
  }, 10s, 200ms);
  EXPECT_TRUE(seen) << "value pixels " << value(shot) << ", text colour over the window " << shot.Count(kWhiteText, upper)
                    << (barLow(shot) ? ", bar low" : ", bar high");
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

// Run also at 144 and 192 DPI. At the smallest size the settings offer, the two readouts
// take a smaller face and stay apart, and no button covers either.
TEST_F(WidgetE2E, DpiSmallestSizeKeepsTheReadoutsApartAndClearOfTheButtons) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetDpiSmall", OpaqueIni({{"PosWidth", "170"}, {"PosHeight", "70"},
                                                              {"TextColor", std::to_string(kText)},
                                                              {"BackgroundColor", "16777215"},
                                                              {"MemoryAsPercentage", "1"}})));
  const RECT r = WindowRectOf(main);
  const TMainFormLayout l = LayoutMainForm(r.right - r.left, r.bottom - r.top, false, TestDpi());
  const int top = 0, bottom = l.Chart.Top;
  // The first memory figure: ink right of the row's middle.
  const int middle = (l.Menu.Right() + l.Hide.Left) / 2;
  ASSERT_TRUE(WaitUntil([&] { return CaptureScreen(r).Count(kText, RECT{middle, top, l.Hide.Left, bottom}) > 5; },
                        15s, 250ms));
  std::this_thread::sleep_for(1s);
  const TScreenShot shot = CaptureScreen(r);
  // A text that ran under a button would be cut at the button's edge.
  EXPECT_EQ(shot.Count(kText, RECT{l.Menu.Right(), top, l.Menu.Right() + 1, bottom}), 0) << "text at the Menu button";
  EXPECT_EQ(shot.Count(kText, RECT{l.Hide.Left - 1, top, l.Hide.Left, bottom}), 0) << "text at the Hide button";
  // At the design's scale both readouts fit in a smaller face, their ink boxes apart by
  // more than a space within one. (Past it the scalable face is wider for its height, and
  // the memory figure may be left out; then only the buttons' edges are checked.)
  if (TestDpi() == 96) {
    const auto readouts = InkColumns(shot, kText, l.Menu.Right(), l.Hide.Left, top, bottom, 5);
    ASSERT_EQ(readouts.size(), 2u) << "the readouts touch";
    for (const auto& [first, past] : readouts) EXPECT_GT(past - first, 15) << "a readout cut into parts";
  }
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

// With the memory figure off, the clock speed sits in the middle of the top row.
TEST_F(WidgetE2E, ClockSpeedAloneIsCentred) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetClockAlone", OpaqueIni({{"TextColor", std::to_string(kText)},
                                                                {"BackgroundColor", "16777215"},
                                                                {"DisplayMemory", "0"}})));
  const RECT r = WindowRectOf(main);
  const TMainFormLayout l = LayoutMainForm(r.right - r.left, r.bottom - r.top, false, TestDpi());
  std::this_thread::sleep_for(1s);
  const TScreenShot shot = CaptureScreen(r);
  const auto ink = InkColumns(shot, kText, l.Menu.Right(), l.Hide.Left, 0, l.Chart.Top, 1000);
  ASSERT_EQ(ink.size(), 1u);
  const int space = l.Hide.Left - l.Menu.Right();
  EXPECT_NEAR(ink[0].first - l.Menu.Right(), l.Hide.Left - ink[0].second, 3) << "row of " << space;
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

// The app mode the System theme follows, in the test prefix's registry (none: light).
void SetAppsUseLightTheme(const DWORD* value) {
  const wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (value)
    ::RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(value), sizeof *value);
  else
    ::RegDeleteValueW(key, L"AppsUseLightTheme");
  ::RegCloseKey(key);
}

// The System theme takes the Light or Dark colours by the app mode, and changes with it.
TEST_F(WidgetE2E, SystemThemeFollowsTheAppMode) {
  const DWORD light = 1, dark = 0;
  ASSERT_NO_FATAL_FAILURE(SetAppsUseLightTheme(&light));
  struct Restore {
    ~Restore() { SetAppsUseLightTheme(nullptr); }
  } restore;
  ASSERT_NO_FATAL_FAILURE(Start("WidgetSystemTheme", WidgetIni({{"Theme", "System"}, {"PosX", "300"}, {"PosY", "200"}})));
  TThemeColors l{}, d{};
  ASSERT_TRUE(ThemeColors(TColorTheme::Light, true, l));
  ASSERT_TRUE(ThemeColors(TColorTheme::Dark, false, d));
  auto key = [&] {
    COLORREF k = 1;
    ::GetLayeredWindowAttributes(main, &k, nullptr, nullptr);
    return k;
  };
  EXPECT_EQ(key(), static_cast<COLORREF>(l.BackgroundColor));
  ASSERT_NO_FATAL_FAILURE(SetAppsUseLightTheme(&dark));
  ::SendMessageW(main, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
  EXPECT_TRUE(WaitUntil([&] { return key() == static_cast<COLORREF>(d.BackgroundColor); }, 5s));
  EXPECT_EQ(CloseAndWait(z, main), 0);
  const std::wstring ini = ReadText(dir->ini());
  EXPECT_EQ(IniValue(ini, "Theme"), "System");
  EXPECT_EQ(IniValue(ini, "TextColor"), std::to_string(d.TextColor));
}

// A line of the background's colour (the navy line on a navy window) is drawn inside an
// outline of the text colour, so it never vanishes.
TEST_F(WidgetE2E, LineOfTheBackgroundColourKeepsAnOutline) {
  constexpr std::uint32_t kNavy = 0x00800000;
  ASSERT_NO_FATAL_FAILURE(Start("WidgetNavy", OpaqueIni({{"BackgroundColor", std::to_string(kNavy)},
                                                         {"GraphCPUColor1", std::to_string(kNavy)},
                                                         {"TextColor", std::to_string(kText)},
                                                         {"DisplayMemory", "0"},
                                                         {"Rate", "100"}})));
  const RECT r = WindowRectOf(main);
  const TMainFormLayout l = LayoutMainForm(r.right - r.left, r.bottom - r.top, false, TestDpi());
  // Right of the axis and its labels: only the grid and the line's outline.
  const RECT plot{l.Chart.Left + l.Chart.Width / 3, l.Chart.Top, l.Chart.Right(), l.Chart.Bottom()};
  const bool seen = WaitUntil([&] { return CaptureScreen(r).Count(kText, plot) > plot.right - plot.left; }, 10s, 250ms);
  EXPECT_TRUE(seen) << "outline pixels " << CaptureScreen(r).Count(kText, plot);
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

TEST_F(WidgetE2E, DraggingMovesTheWindowAndTheFileStoresIt) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetDrag", OpaqueIni()));
  const RECT before = WindowRectOf(main);
  // By the Move handle, then by a bare part of the surface (right of the labels).
  MouseDrag({before.left + 10, before.top + 10}, {before.left + 110, before.top + 60});
  ASSERT_TRUE(WaitUntil([&] { return WindowRectOf(main).left == before.left + 100; }, 3s));
  EXPECT_EQ(WindowRectOf(main).top, before.top + 50);
  const RECT mid = WindowRectOf(main);
  MouseDrag({mid.left + 246, mid.top + 102}, {mid.left + 246 - 30, mid.top + 102 + 40});
  ASSERT_TRUE(WaitUntil([&] { return WindowRectOf(main).left == mid.left - 30; }, 3s));
  EXPECT_EQ(WindowRectOf(main).top, mid.top + 40);
  ASSERT_EQ(CloseAndWait(z, main), 0);
  const std::wstring ini = ReadText(dir->ini());
  EXPECT_EQ(IniValue(ini, "PosX"), std::to_string(mid.left - 30));
  EXPECT_EQ(IniValue(ini, "PosY"), std::to_string(mid.top + 40));
}

TEST_F(WidgetE2E, LockedWindowDoesNotMoveButPresetsDo) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetLocked", OpaqueIni({{"LockForm", "1"}})));
  const RECT before = WindowRectOf(main);
  MouseDrag({before.left + 10, before.top + 10}, {before.left + 110, before.top + 60});
  EXPECT_EQ(WindowRectOf(main).left, before.left);
  EXPECT_EQ(WindowRectOf(main).top, before.top);

  // Ctrl+Num 9 while the widget is active: Top-Right of the work area.
  const RECT work = WorkArea();
  ASSERT_TRUE(PressKeyUntil(main, VK_NUMPAD9, {VK_CONTROL},
                            [&] { return WindowRectOf(main).left == work.right - 250; }));
  EXPECT_EQ(WindowRectOf(main).top, work.top);
  // The menu command of Botom-Left, as the menu sends it.
  ::PostMessageW(main, WM_COMMAND, IDM_BOTOM_LEFT, 0);
  ASSERT_TRUE(WaitUntil([&] { return WindowRectOf(main).top == work.bottom - 105; }, 3s));
  EXPECT_EQ(WindowRectOf(main).left, work.left);
  ASSERT_EQ(CloseAndWait(z, main), 0);
  const std::wstring ini = ReadText(dir->ini());
  EXPECT_EQ(IniValue(ini, "PosX"), std::to_string(work.left));
  EXPECT_EQ(IniValue(ini, "PosY"), std::to_string(work.bottom - 105));
  EXPECT_EQ(IniValue(ini, "LockForm"), "1");
}

TEST_F(WidgetE2E, HotKeyTogglesTrayModeAndBack) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetHotKey", OpaqueIni()));
  PressKey(VK_F11, {VK_CONTROL, VK_MENU});
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(main); }, 5s));
  PressKey(VK_F11, {VK_CONTROL, VK_MENU});
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main) != FALSE; }, 5s));
  ASSERT_EQ(CloseAndWait(z, main), 0);
  const std::wstring ini = ReadText(dir->ini());
  EXPECT_EQ(IniValue(ini, "AppTrayMode"), "0");
  EXPECT_EQ(IniValue(ini, "AppModeHotkey"), "122");
  EXPECT_EQ(IniValue(ini, "AppModeHotkeyModifiers"), "3");
}

TEST_F(WidgetE2E, HotKeyHeldByAnotherProgramStaysTheStoredChoice) {
  ScratchDir dir("WidgetHotKeyTaken");
  WriteText(dir.ini(), OpaqueIni());
  // This test process holds Ctrl+Alt+F11 while the widget starts.
  ASSERT_TRUE(::RegisterHotKey(nullptr, 77, MOD_CONTROL | MOD_ALT, VK_F11));
  ZembraProcess z;
  HWND main = StartVisible(z, dir);
  ::UnregisterHotKey(nullptr, 77);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(FindDialog(z.pid()), nullptr) << "no message about the hot key";
  // The settings window shows the stored key, and that another program holds it.
  ::PostMessageW(main, WM_COMMAND, IDM_SETTINGS, 0);
  HWND settings = nullptr;
  EXPECT_TRUE(WaitUntil([&] { return (settings = FindDialog(z.pid())) != nullptr; }));
  if (settings) {
    EXPECT_EQ(::SendMessageW(::GetDlgItem(settings, IDC_HOTKEY_FASTSWITCHAPPMODE), HKM_GETHOTKEY, 0, 0),
              MAKEWORD(VK_F11, HOTKEYF_CONTROL | HOTKEYF_ALT));
    EXPECT_EQ(WindowText(::GetDlgItem(settings, IDC_LABEL_HOTKEY)), L"Fast switch &hotkey (held by another program):");
  }
  ASSERT_EQ(CloseAndWait(z, main), 0);
  const std::wstring ini = ReadText(dir.ini());
  EXPECT_EQ(IniValue(ini, "AppModeHotkey"), "122");
  EXPECT_EQ(IniValue(ini, "AppModeHotkeyModifiers"), "3");
}

TEST_F(WidgetE2E, TrayDoubleClickTogglesTheMode) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetTrayClick", OpaqueIni()));
  ::PostMessageW(main, WM_TRAYNOTIFY, 0, WM_LBUTTONDBLCLK);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(main); }, 5s));
  ::PostMessageW(main, WM_TRAYNOTIFY, 0, WM_LBUTTONDOWN);  // other mouse messages do nothing
  ::PostMessageW(main, WM_TRAYNOTIFY, 0, WM_LBUTTONDBLCLK);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main) != FALSE; }, 5s));
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

TEST_F(WidgetE2E, HideButtonEntersTrayMode) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetHideButton", OpaqueIni()));
  const RECT r = WindowRectOf(main);
  MouseClick(r.right - 29, r.top + 13);  // the bar of the Hide button, 16 wide left of Close
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(main); }, 5s));
  ASSERT_EQ(CloseAndWait(z, main), 0);
  EXPECT_EQ(IniValue(ReadText(dir->ini()), "AppTrayMode"), "1");
}

TEST_F(WidgetE2E, ControlButtonsHideThreeSecondsAfterTheLastMouseMove) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetAutoHide", OpaqueIni({{"AutoHideControls", "1"}, {"TextColor", std::to_string(kText)}})));
  const RECT r = WindowRectOf(main);
  const RECT closeButton{(r.right - r.left) - 20, 0, r.right - r.left, 20};
  const auto closeDrawn = [&] { return CaptureScreen(r).Count(kText, closeButton) > 5; };
  MouseMoveTo(r.left + 120, r.top + 60);
  MouseMoveTo(r.left + 121, r.top + 61);
  const auto moved = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitUntil(closeDrawn, 5s)) << "a mouse move shows the buttons";
  std::this_thread::sleep_until(moved + 1500ms);
  // Only meaningful while well inside the three seconds (a loaded machine may be late).
  if (std::chrono::steady_clock::now() < moved + 2500ms) {
    EXPECT_TRUE(closeDrawn()) << "still within the three seconds";
  }
  EXPECT_TRUE(WaitUntil([&] { return !closeDrawn(); }, 5s)) << "hidden after three seconds";
  MouseMoveTo(r.left + 122, r.top + 62);
  EXPECT_TRUE(WaitUntil(closeDrawn, 5s)) << "back with the next move";
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

// With the see-through background the empty chart lets the mouse through to the desktop:
// no mouse message comes, yet the controls show when the pointer comes to rest there, and
// hide after the delay.
TEST_F(WidgetE2E, ControlsShowWhenThePointerRestsOverTheEmptyChart) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetSeeThroughHover",
                                WidgetIni({{"Transparency", "1"}, {"AlphaBlend", "0"}, {"AutoHideControls", "1"},
                                           {"Rate", "250"}, {"PosX", "300"}, {"PosY", "200"},
                                           {"BackgroundColor", "16777215"}, {"TextColor", std::to_string(kText)}})));
  const RECT r = WindowRectOf(main);
  const TMainFormLayout l = LayoutMainForm(r.right - r.left, r.bottom - r.top, false, TestDpi());
  const RECT closeButton{l.Close.Left, l.Close.Top, l.Close.Right(), l.Close.Bottom()};
  const auto closeDrawn = [&] { return CaptureScreen(r).Count(kText, closeButton) > 5; };
  MouseMoveTo(r.left - 50, r.top - 50);
  ASSERT_TRUE(WaitUntil([&] { return !closeDrawn(); }, 8s)) << "the controls hide at first";
  // A see-through spot of the chart: a block showing the desktop's colour.
  const TScreenShot shot = CaptureScreen(r);
  const TScreenShot desktop = CaptureScreen(RECT{r.left - 10, r.top, r.left - 9, r.top + 1});
  const std::uint32_t see = desktop.At(0, 0);
  const int half = AtTestDpi(4);
  POINT spot{-1, -1};
  for (int y = l.Chart.Top + half; y < l.Chart.Bottom() - half && spot.x < 0; y += half)
    for (int x = l.Chart.Left + l.Chart.Width / 3; x < l.Chart.Right() - half && spot.x < 0; x += half)
      if (shot.Count(see, RECT{x - half, y - half, x + half, y + half}) == 4 * half * half) spot = {x, y};
  ASSERT_GE(spot.x, 0) << "no see-through spot in the chart";
  MouseMoveTo(r.left + spot.x, r.top + spot.y);
  EXPECT_TRUE(WaitUntil(closeDrawn, 5s)) << "the controls show over the empty chart";
  EXPECT_TRUE(WaitUntil([&] { return !closeDrawn(); }, 8s)) << "and hide after the delay";
  MouseMoveTo(r.left - 50, r.top - 50);
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

TEST_F(WidgetE2E, StartsInTrayModeWithoutShowingTheWidget) {
  ScratchDir dir("WidgetTrayStart");
  WriteText(dir.ini(), OpaqueIni({{"AppTrayMode", "1"}}));
  ZembraProcess z;
  ASSERT_TRUE(z.Start(dir.exe()));
  HWND main = z.MainWindow();
  ASSERT_NE(main, nullptr);
  ::Sleep(1500);
  EXPECT_FALSE(::IsWindowVisible(main));
  ::PostMessageW(main, WM_TRAYNOTIFY, 0, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main) != FALSE; }, 5s));
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

TEST_F(WidgetE2E, TrayIconComesBackAfterTaskbarCreated) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetTaskbarCreated", OpaqueIni()));
  ASSERT_TRUE(WaitUntil([&] { return TrayIconPresent(main); }, 5s)) << "visible in both modes by default";
  // The shell "restarts": its icons are gone until the programs add them again.
  NOTIFYICONDATAW nid{};
  nid.cbSize = NOTIFYICONDATAW_V1_SIZE;
  nid.hWnd = main;
  ASSERT_TRUE(::Shell_NotifyIconW(NIM_DELETE, &nid));
  ASSERT_FALSE(TrayIconPresent(main));
  const UINT taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(HWND_BROADCAST, taskbarCreated, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
  EXPECT_TRUE(WaitUntil([&] { return TrayIconPresent(main); }, 5s));
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

TEST_F(WidgetE2E, TrayIconHiddenWhileTheWidgetShowsWhenAsked) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetHideTrayWhenVisible", OpaqueIni({{"HideTrayWhenVisible", "1"}})));
  ::Sleep(1000);
  EXPECT_FALSE(TrayIconPresent(main));
  ::PostMessageW(main, WM_COMMAND, IDM_SHOW_HIDE, 0);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(main); }, 5s));
  EXPECT_TRUE(WaitUntil([&] { return TrayIconPresent(main); }, 5s));
  ::PostMessageW(main, WM_COMMAND, IDM_SHOW_HIDE, 0);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main) != FALSE; }, 5s));
  EXPECT_TRUE(WaitUntil([&] { return !TrayIconPresent(main); }, 5s));
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

TEST_F(WidgetE2E, MissingVersionHistoryIsLookedForBesideTheProgramAndReported) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetOpenDocument", OpaqueIni()));
  ::PostMessageW(main, WM_COMMAND, IDM_VERSION_HISTORY, 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (dialog = FindDialog(z.pid(), L"Could not open")) != nullptr; }));
  EXPECT_EQ(WindowText(dialog), L"Warning");
  const std::wstring text = DialogText(dialog);
  EXPECT_NE(text.find(dir->file(L"History.txt")), std::wstring::npos) << "the folder of the executable";
  EXPECT_NE(text.find(L"Error: "), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"(2)."), std::wstring::npos) << "file not found";
  ASSERT_TRUE(ClickDialogButton(dialog, L"OK"));
  ASSERT_TRUE(WaitUntil([&] { return FindDialog(z.pid(), L"Could not open") == nullptr; }));
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

TEST_F(WidgetE2E, CloseButtonSavesAndEnds) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetCloseButton", OpaqueIni({{"Rate", "250"}})));
  const RECT r = WindowRectOf(main);
  MouseClick(r.right - 10, r.top + 10);  // the X of the Close button
  ASSERT_EQ(z.WaitExit(), 0);
  const std::wstring ini = ReadText(dir->ini());
  EXPECT_EQ(IniValue(ini, "Rate"), "250");
  EXPECT_EQ(IniValue(ini, "PosX"), "300");
  EXPECT_FALSE(FileExists(dir->file(L"Zembra.ini.tmp")));
}

TEST_F(WidgetE2E, ButtonBoxesHoldNoPixelOfTheColourKey) {
  // Seen opaque: with the colour key on, every pixel of the window colour would be cut
  // out, and a click beside the strokes of a button's picture would land on the window
  // below. The whole box is face or picture.
  ASSERT_NO_FATAL_FAILURE(Start("WidgetButtonFace", OpaqueIni({{"BackgroundColor", "16777215"}})));
  const RECT r = WindowRectOf(main);
  const TMainFormLayout l = LayoutMainForm(r.right - r.left, r.bottom - r.top, false, TestDpi());
  MouseMoveTo(r.left + l.Chart.Left + l.Chart.Width / 2, r.top + l.Chart.Top + l.Chart.Height / 2);
  std::this_thread::sleep_for(500ms);
  const TScreenShot shot = CaptureScreen(r);
  for (const TRect* b : {&l.Move, &l.Menu, &l.Hide, &l.Close}) {
    EXPECT_EQ(shot.Count(0x00FFFFFF, RECT{b->Left, b->Top, b->Right(), b->Bottom()}), 0)
        << "key-coloured pixels in the button at " << b->Left;
  }
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

TEST_F(WidgetE2E, HoverFrameShowsAllFourEdges) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetHoverFrame", OpaqueIni({{"TextColor", std::to_string(kText)}})));
  const RECT r = WindowRectOf(main);
  const TMainFormLayout l = LayoutMainForm(r.right - r.left, r.bottom - r.top, false, TestDpi());
  const TRect& b = l.Hide;
  MouseMoveTo(r.left + b.Left + b.Width / 2, r.top + b.Top + 2);
  const RECT box{b.Left, b.Top, b.Right(), b.Bottom()};
  const auto framed = [&](const TScreenShot& shot) {
    return shot.Count(kText, RECT{box.left, box.top, box.right, box.top + 1}) == b.Width &&
           shot.Count(kText, RECT{box.left, box.bottom - 1, box.right, box.bottom}) == b.Width &&
           shot.Count(kText, RECT{box.left, box.top, box.left + 1, box.bottom}) == b.Height &&
           shot.Count(kText, RECT{box.right - 1, box.top, box.right, box.bottom}) == b.Height;
  };
  EXPECT_TRUE(WaitUntil([&] { return framed(CaptureScreen(r)); }, 5s)) << "an edge of the frame is missing";
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

// The menu opened from the keyboard comes up at the widget, not where the pointer was left.
TEST_F(WidgetE2E, ShiftF10OpensTheMenuAtTheWidget) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetMenuKey", OpaqueIni()));
  const RECT widget = WindowRectOf(main);
  // The pointer in the screen corner farthest from the widget.
  const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
  MouseMoveTo(widget.left > w / 2 ? 5 : w - 5, widget.top > h / 2 ? 5 : h - 5);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        BringToFront(main);
        PressKey(VK_F10, {VK_SHIFT});
        return WaitUntil(
            [&] {
              const auto menus = WindowsOfProcess(z.pid(), L"#32768", true);
              menu = menus.empty() ? nullptr : menus.front();
              return menu != nullptr;
            },
            2s);
      },
      15s, 100ms));
  const RECT r = WindowRectOf(menu);
  EXPECT_TRUE(r.left >= widget.left && r.left < widget.right && r.top >= widget.top && r.top < widget.bottom)
      << "menu at " << r.left << "," << r.top << "; widget " << widget.left << "," << widget.top << " to "
      << widget.right << "," << widget.bottom;
  ASSERT_TRUE(PressKeyUntil(main, VK_ESCAPE, [&] { return WindowsOfProcess(z.pid(), L"#32768", true).empty(); }));
  EXPECT_EQ(CloseAndWait(z, main), 0);
}

TEST_F(WidgetE2E, AltF4ExitsThroughTheMenuShortcutAndSaves) {
  ASSERT_NO_FATAL_FAILURE(Start("WidgetAltF4", OpaqueIni()));
  // Something to save: a preset moves the window.
  ::PostMessageW(main, WM_COMMAND, IDM_TOP_LEFT, 0);
  const RECT work = WorkArea();
  ASSERT_TRUE(WaitUntil([&] { return WindowRectOf(main).left == work.left; }, 3s));
  ASSERT_TRUE(PressKeyUntil(main, VK_F4, {VK_MENU}, [&] { return !z.Running(); }));
  ASSERT_EQ(z.WaitExit(), 0);
  const std::wstring ini = ReadText(dir->ini());
  EXPECT_EQ(IniValue(ini, "PosX"), std::to_string(work.left));
  EXPECT_EQ(IniValue(ini, "PosY"), std::to_string(work.top));
}

}  // namespace
