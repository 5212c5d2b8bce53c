// The settings, statistics, about and CPU information windows of the real Zembra.exe,
// opened by their keys and driven through their controls.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <sddl.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/uResStrings_win.h"
#include "cpuinfo/InfoForm_res.h"
#include "ui/uColorThemes.h"
#include "tests/e2e/Driver.h"
#include "tests/e2e/E2E.h"
#include "tests/e2e/SideFormsDriver.h"
#include "tests/e2e/WidgetE2E.h"
#include "ui/MainFormLayout.h"
#include "ui/forms_res.h"
#include "ui/ui_res.h"

using namespace e2e;

namespace {

constexpr wchar_t kSettingsTitle[] = L"Zembra - Settings";
constexpr wchar_t kStatisticsTitle[] = L"Zembra - Statistics";
constexpr wchar_t kAboutTitle[] = L"About";
constexpr wchar_t kInfoTitle[] = L"CPU Information";
constexpr COLORREF kTextRed = 0x0000FF;
constexpr COLORREF kMemoryLime = 0x00FF00;

RECT ScreenRectOf(HWND window, const TRect& box) {
  POINT tl{box.Left, box.Top}, br{box.Right(), box.Bottom()};
  ::ClientToScreen(window, &tl);
  ::ClientToScreen(window, &br);
  return {tl.x, tl.y, br.x, br.y};
}

// A control's text through WM_GETTEXT (GetWindowText does not ask controls of another
// process, so an edit field would read empty).
std::wstring ControlText(HWND control) {
  wchar_t buffer[512] = {};
  ::SendMessageW(control, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

std::wstring Text(HWND dialog, int id) { return ControlText(::GetDlgItem(dialog, id)); }

bool Checked(HWND dialog, int id) {
  return ::SendMessageW(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

unsigned long SampleCount(HWND stats) {
  return std::wcstoul(Text(stats, IDC_LABEL_SAMPLES).c_str(), nullptr, 10);
}

// A running Zembra with known settings: placed at (100, 100), red text, lime memory line.
class SideFormsE2E : public ::testing::Test {
 protected:
  void StartZembra(const std::string& name, const std::string& extraGeneral = "",
                   const std::string& extraColors = "") {
    dir_ = std::make_unique<ScratchDir>(name);
    WriteText(dir_->ini(),
              "[General]\r\nFirstLaunch=0\r\n" + extraGeneral +
                  "[Location]\r\nPosX=100\r\nPosY=100\r\nPosWidth=250\r\nPosHeight=105\r\n"
                  "[Colors]\r\nTextColor=" + std::to_string(kTextRed) +
                  "\r\nGraphMemoryColor=" + std::to_string(kMemoryLime) + "\r\n" + extraColors);
    ASSERT_TRUE(z_.Start(dir_->exe()));
    main_ = z_.MainWindow();
    ASSERT_NE(main_, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main_) != FALSE; }));
  }

  // Opens a side window by its key, pressed while the widget is in front.
  HWND OpenByKey(WORD vk, const std::wstring& title, std::initializer_list<WORD> modifiers = {}) {
    HWND found = nullptr;
    RetryUntil(
        [&] {
          BringToFront(main_);
          PressKey(vk, modifiers);
          return true;
        },
        [&] { return (found = FindWindowTitled(z_.pid(), title)) != nullptr; }, 7, 2s);
    return found;
  }

  void ShowTab(HWND settings, int tab) {
    // The tabs are 75 pixels wide from the tab control's left edge.
    HWND tabs = ::GetDlgItem(settings, IDC_SET_TABS);
    BringToFront(settings);
    ClickAt(tabs, 2 + 75 * tab + 37, 10);
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == tab; }, 5s));
  }

  void CloseZembra() {
    ::PostMessageW(main_, WM_CLOSE, 0, 0);
    EXPECT_EQ(z_.WaitExit(), 0);
  }

  std::unique_ptr<ScratchDir> dir_;
  ZembraProcess z_;
  HWND main_ = nullptr;
};

}  // namespace

TEST_F(SideFormsE2E, KeysOpenTheFourWindowsWithoutBlockingTheWidget) {
  StartZembra("SideFormsKeys");
  struct Case {
    WORD vk;
    std::initializer_list<WORD> modifiers;
    const wchar_t* title;
  } cases[] = {
      {VK_F4, {}, kSettingsTitle},
      {VK_F5, {}, kStatisticsTitle},
      {VK_F1, {VK_SHIFT}, kAboutTitle},
      {VK_F6, {}, kInfoTitle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    HWND form = OpenByKey(c.vk, c.title, c.modifiers);
    ASSERT_NE(form, nullptr);
    // Not modal: the widget still takes input while the window is open.
    EXPECT_TRUE(::IsWindowEnabled(main_));
    // Esc hides the window; it is not destroyed.
    EXPECT_TRUE(PressKeyUntil(form, VK_ESCAPE, [&] { return !::IsWindowVisible(form); }));
    EXPECT_TRUE(::IsWindow(form));
  }
  // The same window comes back on the next showing, on the tab last chosen.
  HWND settings = OpenByKey(VK_F4, kSettingsTitle);
  ShowTab(settings, 2);
  EXPECT_TRUE(PressKeyUntil(settings, VK_ESCAPE, [&] { return !::IsWindowVisible(settings); }));
  EXPECT_EQ(OpenByKey(VK_F4, kSettingsTitle), settings);
  EXPECT_EQ(::SendMessageW(::GetDlgItem(settings, IDC_SET_TABS), TCM_GETCURSEL, 0, 0), 2);
  CloseZembra();
}

namespace {

// The visible child windows of `form` that show a text of their own (labels, buttons,
// check boxes), group boxes left out: they frame other texts by design.
std::vector<std::pair<std::wstring, RECT>> VisibleTexts(HWND form) {
  std::vector<std::pair<std::wstring, RECT>> texts;
  for (HWND c = ::GetWindow(form, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(c)) continue;
    wchar_t cls[32] = {};
    ::GetClassNameW(c, cls, 32);
    const std::wstring name = cls;
    if (name != L"Static" && name != L"Button") continue;
    const LONG_PTR style = ::GetWindowLongPtrW(c, GWL_STYLE);
    if (name == L"Button" && (style & BS_TYPEMASK) == BS_GROUPBOX) continue;
    if (name == L"Static" && ((style & SS_TYPEMASK) == SS_ICON || (style & SS_TYPEMASK) == SS_BITMAP)) continue;
    wchar_t text[256] = {};
    if (::GetWindowTextW(c, text, 256) <= 0) continue;
    RECT r{};
    ::GetWindowRect(c, &r);
    texts.push_back({text, r});
  }
  return texts;
}

}  // namespace

// Run also at other DPIs (scripts/wine-run-dpi.sh): each side window takes its designed
// size at the screen's scale, and no two of its texts overlap.
TEST_F(SideFormsE2E, DpiEachWindowScalesAndNoTwoTextsOverlap) {
  StartZembra("SideFormsDpi");
  struct Case {
    WORD vk;
    std::initializer_list<WORD> modifiers;
    const wchar_t* title;
    int width, height;  // designed client size at 96 DPI
  } cases[] = {
      {VK_F4, {}, kSettingsTitle, 322, 420},
      {VK_F5, {}, kStatisticsTitle, 701, 387},
      {VK_F1, {VK_SHIFT}, kAboutTitle, 337, 337},
      {VK_F6, {}, kInfoTitle, 537, 508},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    HWND form = OpenByKey(c.vk, c.title, c.modifiers);
    ASSERT_NE(form, nullptr);
    RECT client{};
    ::GetClientRect(form, &client);
    EXPECT_NEAR(client.right, AtTestDpi(c.width), 1);
    EXPECT_NEAR(client.bottom, AtTestDpi(c.height), 1);
    const auto texts = VisibleTexts(form);
    EXPECT_GE(texts.size(), 1u);
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j) {
        RECT both{};
        EXPECT_FALSE(::IntersectRect(&both, &texts[i].second, &texts[j].second))
            << Narrow(texts[i].first) << " overlaps " << Narrow(texts[j].first);
      }
    if (c.title == kAboutTitle) {
      // The white header, its picture and the program's name grow with the scale: the
      // band ends at 97 design pixels, and the name's ink is most of its 32-pixel font.
      POINT origin{0, 0};
      ::ClientToScreen(form, &origin);
      const auto lum = [](std::uint32_t px) { return ((px & 0xFF) + ((px >> 8) & 0xFF) + ((px >> 16) & 0xFF)) / 3; };
      const TScreenShot shot = CaptureScreen(RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom});
      const int x = AtTestDpi(8);
      EXPECT_EQ(shot.At(x, AtTestDpi(97) - 3), 0xFFFFFFu) << "the header band is shorter than its design";
      EXPECT_NE(shot.At(x, AtTestDpi(97) + 3), 0xFFFFFFu) << "the header band is taller than its design";
      RECT title{};
      ::GetWindowRect(::GetDlgItem(form, IDC_LABEL_TITLE), &title);
      int inkRows = 0;
      for (int y = title.top - origin.y; y < title.bottom - origin.y; ++y) {
        bool ink = false;
        for (int tx = title.left - origin.x; tx < title.right - origin.x && !ink; ++tx) ink = lum(shot.At(tx, y)) < 128;
        inkRows += ink;
      }
      EXPECT_GE(inkRows, AtTestDpi(18)) << "the program's name keeps its 96-DPI size";
    }
    if (c.title == kInfoTitle) {
      // The feature marks are small icons of the window's DPI: the first row's icon box.
      HWND list = ::GetDlgItem(form, IDC_INFO_LVSTANDARD);
      ASSERT_TRUE(WaitUntil([&] { return ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0; }, 5s));
      RemoteBuffer remote(list, sizeof(RECT));
      RECT icon{LVIR_ICON, 0, 0, 0};
      ASSERT_TRUE(remote.Write(&icon, sizeof icon));
      ASSERT_TRUE(::SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(remote.address())));
      ASSERT_TRUE(remote.Read(&icon, sizeof icon));
      EXPECT_EQ(icon.right - icon.left, AtTestDpi(16));
    }
    EXPECT_TRUE(PressKeyUntil(form, VK_ESCAPE, [&] { return !::IsWindowVisible(form); }));
  }
  CloseZembra();
}

TEST_F(SideFormsE2E, TransparencyOffTurnsTheColourKeyOffAtOnceAndIsSaved) {
  StartZembra("SideFormsTransparency");
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(::GetLayeredWindowAttributes(main_, &key, &alpha, &flags));
  ASSERT_TRUE(flags & LWA_COLORKEY);
  HWND settings = OpenByKey(VK_F4, kSettingsTitle);
  ASSERT_NE(settings, nullptr);
  ShowTab(settings, 1);
  HWND box = ::GetDlgItem(settings, IDC_CHECKBOX_TRANSPARENCY);
  ASSERT_TRUE(Checked(settings, IDC_CHECKBOX_TRANSPARENCY));
  ClickControl(box);
  ASSERT_TRUE(WaitUntil([&] { return !Checked(settings, IDC_CHECKBOX_TRANSPARENCY); }, 5s));
  ASSERT_TRUE(::GetLayeredWindowAttributes(main_, &key, &alpha, &flags));
  EXPECT_FALSE(flags & LWA_COLORKEY);
  EXPECT_TRUE(flags & LWA_ALPHA);  // alpha blending is independent
  // Nothing is written before the end.
  EXPECT_EQ(ReadText(dir_->ini()).find(L"Transparency=0"), std::wstring::npos);
  CloseZembra();
  EXPECT_NE(ReadText(dir_->ini()).find(L"Transparency=0"), std::wstring::npos);
}

TEST_F(SideFormsE2E, EachCheckBoxWritesItsOwnSetting) {
  // Boxes whose change shows nothing at once: only the saved file tells which setting a
  // click reached. Every one flips its default.
  struct Box {
    int tab, id;
    const wchar_t* saved;
  };
  const Box boxes[] = {
      {0, IDC_CHECKBOX_ALWAYSONTOP, L"AlwaysOnTop=0"},
      {0, IDC_CHECKBOX_SHOWFREEMEMORY, L"ShowFreeMemory=1"},
      {0, IDC_CHECKBOX_USEPHYSICALMEMORY, L"UsePhysicalMemory=0"},
      {0, IDC_CHECKBOX_MEMORYASPERCENTAGE, L"MemoryAsPercentage=0"},
      {0, IDC_CHECKBOX_UPDATESPEED, L"UpdateSpeed=0"},
      {1, IDC_CHECKBOX_THICKERGRAPH, L"ThickerGraph=0"},
      {1, IDC_CHECKBOX_HIDEBARGRAPH, L"HideBarGraph=1"},
      {1, IDC_CHECKBOX_NUMERICTRAYICONS, L"NumericTrayIcons=1"},
      {1, IDC_CHECKBOX_LOCKFORM, L"LockForm=1"},
  };
  StartZembra("SideFormsEachCheckBox");
  HWND settings = OpenByKey(VK_F4, kSettingsTitle);
  ASSERT_NE(settings, nullptr);
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.saved);
    ShowTab(settings, b.tab);
    const bool was = Checked(settings, b.id);
    ClickControl(::GetDlgItem(settings, b.id));
    ASSERT_TRUE(WaitUntil([&] { return Checked(settings, b.id) != was; }, 5s));
  }
  CloseZembra();
  const std::wstring ini = ReadText(dir_->ini());
  for (const Box& b : boxes) EXPECT_NE(ini.find(b.saved), std::wstring::npos) << b.saved;
}

TEST_F(SideFormsE2E, DisplayMemoryOffHidesTheReadoutAndEmptiesItsLine) {
  StartZembra("SideFormsDisplayMemory", "Rate=100\r\n");
  const TMainFormLayout layout = LayoutMainForm(250, 105, false);
  RECT client{};
  ::GetClientRect(main_, &client);
  const RECT label = ScreenRectOf(main_, layout.MemoryLabel);
  const RECT chart = ScreenRectOf(main_, layout.Chart);
  ASSERT_TRUE(WaitUntil([&] { return CaptureScreen(label).Count(kTextRed) > 0; }, 10s));
  ASSERT_TRUE(WaitUntil([&] { return CaptureScreen(chart).Count(kMemoryLime) > 0; }, 10s));

  HWND settings = OpenByKey(VK_F4, kSettingsTitle);
  ASSERT_NE(settings, nullptr);
  // Out of the widget's way, so the screen shows the widget.
  ::SetWindowPos(settings, nullptr, 600, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowTab(settings, 0);
  ClickControl(::GetDlgItem(settings, IDC_CHECKBOX_DISPLAYMEMORY));
  ASSERT_TRUE(WaitUntil([&] { return !Checked(settings, IDC_CHECKBOX_DISPLAYMEMORY); }, 5s));
  // The clock speed alone moves to the middle of the row; right of it, nothing is left.
  RECT rightOfClock = label;
  rightOfClock.left = std::max<LONG>(label.left, ScreenRectOf(main_, layout.Chart).left + 125 + 40);
  EXPECT_TRUE(WaitUntil([&] { return CaptureScreen(rightOfClock).Count(kTextRed) == 0; }, 5s));
  EXPECT_TRUE(WaitUntil([&] { return CaptureScreen(chart).Count(kMemoryLime) == 0; }, 5s));
  // And it stays empty while samples go on.
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(CaptureScreen(chart).Count(kMemoryLime), 0);
  CloseZembra();
  EXPECT_NE(ReadText(dir_->ini()).find(L"DisplayMemory=0"), std::wstring::npos);
}

TEST_F(SideFormsE2E, DisplayEachProcessorOffEmptiesTheLinesOfProcessorsTwoToFour) {
  if (::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS) < 2) GTEST_SKIP() << "one processor: one line only";
  constexpr COLORREF kSecond = 0xFF00FF, kThird = 0xFFFF00, kFourth = 0x00FFFF, kFirst = 0x0000A0;
  StartZembra("SideFormsEachCpu", "Rate=100\r\nDisplayEachCPU=1\r\n",
              "GraphCPUColor1=" + std::to_string(kFirst) + "\r\nGraphCPUColor2=" + std::to_string(kSecond) +
                  "\r\nGraphCPUColor3=" + std::to_string(kThird) + "\r\nGraphCPUColor4=" +
                  std::to_string(kFourth) + "\r\n");
  const RECT chart = ScreenRectOf(main_, LayoutMainForm(250, 105, false).Chart);
  // Lines of equal loads cover each other (on a busy machine all four run along the top),
  // so any of processors two to four showing is enough.
  const auto otherLines = [&] {
    return CaptureScreen(chart).Count(kSecond) + CaptureScreen(chart).Count(kThird) + CaptureScreen(chart).Count(kFourth);
  };
  ASSERT_TRUE(WaitUntil([&] { return otherLines() > 0; }, 10s));
  HWND settings = OpenByKey(VK_F4, kSettingsTitle);
  ASSERT_NE(settings, nullptr);
  ::SetWindowPos(settings, nullptr, 600, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowTab(settings, 0);
  ClickControl(::GetDlgItem(settings, IDC_CHECKBOX_DISPLAYEACHCPU));
  ASSERT_TRUE(WaitUntil([&] { return !Checked(settings, IDC_CHECKBOX_DISPLAYEACHCPU); }, 5s));
  EXPECT_TRUE(WaitUntil([&] { return otherLines() == 0; }, 5s));
  // The average goes on in the first line.
  EXPECT_GT(CaptureScreen(chart).Count(kFirst), 0);
  CloseZembra();
}

TEST_F(SideFormsE2E, RateSliderChangesTheSamplingPeriodFromTheNextCycle) {
  StartZembra("SideFormsRate", "Rate=100\r\n");
  HWND stats = OpenByKey(VK_F5, kStatisticsTitle);
  ASSERT_NE(stats, nullptr);
  ::SetWindowPos(stats, nullptr, 50, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // At 100 ms, a few seconds give many samples.
  const unsigned long before = SampleCount(stats);
  std::this_thread::sleep_for(3s);
  EXPECT_GE(SampleCount(stats) - before, 10u);

  HWND settings = OpenByKey(VK_F4, kSettingsTitle);
  ASSERT_NE(settings, nullptr);
  ::SetWindowPos(settings, nullptr, 700, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowTab(settings, 3);
  HWND slider = ::GetDlgItem(settings, IDC_TRACKBAR_RATE);
  // A click for the focus (and a page step), then End: to the maximum, 2000 ms.
  ASSERT_TRUE(PressKeyUntil(slider, VK_END, {}, [&] { return Text(settings, IDC_LABEL_RATE) == L"2000"; }));
  // From the next cycle on, one sample in two seconds.
  std::this_thread::sleep_for(2500ms);
  const unsigned long slowStart = SampleCount(stats);
  std::this_thread::sleep_for(4500ms);
  const unsigned long slow = SampleCount(stats) - slowStart;
  EXPECT_GE(slow, 1u);
  EXPECT_LE(slow, 3u);
  CloseZembra();
  EXPECT_NE(ReadText(dir_->ini()).find(L"Rate=2000"), std::wstring::npos);
}

TEST_F(SideFormsE2E, ColourPickersShowTheStoredColoursAndApplyAChoiceAtOnce) {
  StartZembra("SideFormsColors", "", "GraphCPUColor1=" + std::to_string(0x123456) + "\r\n");
  HWND settings = OpenByKey(VK_F4, kSettingsTitle);
  ASSERT_NE(settings, nullptr);
  ShowTab(settings, 2);
  HWND background = ::GetDlgItem(settings, IDC_COLORBOX_BACKGROUNDCOLOR);
  HWND cpu1 = ::GetDlgItem(settings, IDC_COLORBOX_GRAPHCPUCOLOR1);
  EXPECT_EQ(::SendMessageW(background, CB_GETCURSEL, 0, 0), 15);  // White
  // A colour without a name is shown on the custom entry, the last one.
  const LRESULT customIndex = ::SendMessageW(cpu1, CB_GETCOUNT, 0, 0) - 1;
  EXPECT_EQ(::SendMessageW(cpu1, CB_GETCURSEL, 0, 0), customIndex);
  EXPECT_EQ(::SendMessageW(cpu1, CB_GETITEMDATA, static_cast<WPARAM>(customIndex), 0), 0x123456);
  // The next name after White is Money Green: background and colour key follow at once.
  ASSERT_TRUE(FocusByClick(background));  // the list drops down
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return ::SendMessageW(background, CB_GETCURSEL, 0, 0) == 16; }, 5s));
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  EXPECT_TRUE(WaitUntil([&] {
    ::GetLayeredWindowAttributes(main_, &key, &alpha, &flags);
    return key == 0xC0DCC0 && (flags & LWA_COLORKEY);
  }, 5s));
  CloseZembra();
  const std::wstring ini = ReadText(dir_->ini());
  EXPECT_NE(ini.find(L"BackgroundColor=12639424"), std::wstring::npos);  // 0xC0DCC0
  EXPECT_NE(ini.find(L"GraphCPUColor1=1193046"), std::wstring::npos);    // 0x123456, untouched
}

// A theme chosen in the drop-down fills the eight colour boxes and applies at once; a
// file with colours and no theme showed Custom.
TEST_F(SideFormsE2E, ThemeDropDownFillsTheColourBoxes) {
  StartZembra("SideFormsTheme");
  HWND settings = OpenByKey(VK_F4, kSettingsTitle);
  ASSERT_NE(settings, nullptr);
  ShowTab(settings, 2);
  HWND themes = ::GetDlgItem(settings, IDC_COMBO_THEME);
  ASSERT_NE(themes, nullptr);
  auto selectedTheme = [&] {
    return ::SendMessageW(themes, CB_GETITEMDATA, static_cast<WPARAM>(::SendMessageW(themes, CB_GETCURSEL, 0, 0)), 0);
  };
  EXPECT_EQ(selectedTheme(), static_cast<LRESULT>(TColorTheme::Custom));
  LRESULT dark = -1;
  for (LRESULT i = 0; i < ::SendMessageW(themes, CB_GETCOUNT, 0, 0); ++i)
    if (::SendMessageW(themes, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == static_cast<LRESULT>(TColorTheme::Dark))
      dark = i;
  ASSERT_GE(dark, 0);
  // As the drop-down reports a choice.
  ::SendMessageW(themes, CB_SETCURSEL, static_cast<WPARAM>(dark), 0);
  ::SendMessageW(settings, WM_COMMAND, MAKEWPARAM(IDC_COMBO_THEME, CBN_SELCHANGE), reinterpret_cast<LPARAM>(themes));
  TThemeColors want{};
  ASSERT_TRUE(ThemeColors(TColorTheme::Dark, false, want));
  const std::pair<int, std::int32_t> boxes[] = {
      {IDC_COLORBOX_BACKGROUNDCOLOR, want.BackgroundColor}, {IDC_COLORBOX_GRAPHCPUCOLOR1, want.GraphCPUColor[0]},
      {IDC_COLORBOX_GRAPHCPUCOLOR2, want.GraphCPUColor[1]}, {IDC_COLORBOX_GRAPHCPUCOLOR3, want.GraphCPUColor[2]},
      {IDC_COLORBOX_GRAPHCPUCOLOR4, want.GraphCPUColor[3]}, {IDC_COLORBOX_GRAPHMEMORYCOLOR, want.GraphMemoryColor},
      {IDC_COLORBOX_BARCOLOR, want.BarColor},               {IDC_COLORBOX_TEXTCOLOR, want.TextColor}};
  for (const auto& [id, colour] : boxes) {
    SCOPED_TRACE(id);
    HWND box = ::GetDlgItem(settings, id);
    const LRESULT i = ::SendMessageW(box, CB_GETCURSEL, 0, 0);
    EXPECT_EQ(::SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(i), 0), colour);
  }
  EXPECT_EQ(selectedTheme(), static_cast<LRESULT>(TColorTheme::Dark));
  COLORREF key = 1;
  ::GetLayeredWindowAttributes(main_, &key, nullptr, nullptr);
  EXPECT_EQ(key, static_cast<COLORREF>(want.BackgroundColor));
  CloseZembra();
  const std::wstring ini = ReadText(dir_->ini());
  EXPECT_NE(ini.find(L"Theme=Dark"), std::wstring::npos);
  EXPECT_NE(ini.find(L"TextColor=" + std::to_wstring(want.TextColor)), std::wstring::npos);
}

TEST_F(SideFormsE2E, HotKeyTypedIntoTheFieldTakesEffectWhenTheWindowCloses) {
  StartZembra("SideFormsHotKey");
  HWND settings = OpenByKey(VK_F4, kSettingsTitle);
  ASSERT_NE(settings, nullptr);
  ShowTab(settings, 0);
  HWND field = ::GetDlgItem(settings, IDC_HOTKEY_FASTSWITCHAPPMODE);
  // The stored Ctrl+Alt+F11 shows in the field.
  EXPECT_EQ(::SendMessageW(field, HKM_GETHOTKEY, 0, 0), MAKEWORD(VK_F11, HOTKEYF_CONTROL | HOTKEYF_ALT));
  ASSERT_TRUE(PressKeyUntil(field, VK_F9, {VK_CONTROL, VK_SHIFT}, [&] {
    return ::SendMessageW(field, HKM_GETHOTKEY, 0, 0) == MAKEWORD(VK_F9, HOTKEYF_CONTROL | HOTKEYF_SHIFT);
  }));
  // Still open: the new combination is free, the old one still taken by Zembra.
  constexpr int kProbe = 0x5A5A;
  ASSERT_TRUE(::RegisterHotKey(nullptr, kProbe, MOD_CONTROL | MOD_SHIFT, VK_F9));
  ::UnregisterHotKey(nullptr, kProbe);
  EXPECT_FALSE(::RegisterHotKey(nullptr, kProbe, MOD_CONTROL | MOD_ALT, VK_F11));
  // Closing registers the new one and frees the old.
  BringToFront(settings);
  ::PostMessageW(settings, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(settings); }, 5s));
  EXPECT_TRUE(WaitUntil([&] {
    const bool free = ::RegisterHotKey(nullptr, kProbe, MOD_CONTROL | MOD_SHIFT, VK_F9) != FALSE;
    if (free) ::UnregisterHotKey(nullptr, kProbe);
    return !free;
  }, 5s));
  ASSERT_TRUE(::RegisterHotKey(nullptr, kProbe, MOD_CONTROL | MOD_ALT, VK_F11));
  ::UnregisterHotKey(nullptr, kProbe);
  CloseZembra();
  const std::wstring ini = ReadText(dir_->ini());
  EXPECT_NE(ini.find(L"AppModeHotkey=120"), std::wstring::npos);          // VK_F9
  EXPECT_NE(ini.find(L"AppModeHotkeyModifiers=6"), std::wstring::npos);   // MOD_CONTROL | MOD_SHIFT
}

TEST_F(SideFormsE2E, StatisticsCountGrowsAndResetShowsNoRate) {
  StartZembra("SideFormsStatistics", "Rate=100\r\n");
  HWND stats = OpenByKey(VK_F5, kStatisticsTitle);
  ASSERT_NE(stats, nullptr);
  const unsigned long first = SampleCount(stats);
  EXPECT_TRUE(WaitUntil([&] { return SampleCount(stats) > first + 5; }, 10s));
  EXPECT_NE(Text(stats, IDC_LABEL_STATRATE), L"--");
  EXPECT_NE(Text(stats, IDC_LABEL_CPUUSAGEMAX).find(L" %"), std::wstring::npos);
  EXPECT_NE(Text(stats, IDC_LABEL_MEMORYUSAGEAVERAGE).find(L" MB)"), std::wstring::npos);
  EXPECT_NE(Text(stats, IDC_LABEL_TIMERUNING).find(L"secs"), std::wstring::npos);

  BringToFront(stats);
  ClickControl(::GetDlgItem(stats, IDC_SPEEDBUTTON_RESET));
  // Right after the reset: a count of at most one sample; with none, no rate.
  EXPECT_TRUE(WaitUntil([&] { return SampleCount(stats) <= 1; }, 3s));
  const std::wstring rate = Text(stats, IDC_LABEL_STATRATE);
  if (SampleCount(stats) == 0) {
    EXPECT_EQ(rate, L"--");
  }
  EXPECT_EQ(Text(stats, IDC_LABEL_TIMERUNING), L"0 secs");
  EXPECT_TRUE(WaitUntil([&] { return SampleCount(stats) > 3; }, 10s));
  CloseZembra();
}

// Under Wine the idle times move in 10-ms steps, so a load read over the microseconds
// between the readings of a start shows every processor fully busy. Every sample covers a
// whole cycle: on an idle machine the maximum after the first samples stays below 100 %,
// also after a reset pressed before the first sample.
TEST_F(SideFormsE2E, StatisticsStartWithoutALoadSpike) {
  struct Run {
    const char* name;
    const char* rate;
    bool resetAtOnce;
  };
  for (const Run run : {Run{"SideFormsStartSpike", "Rate=250\r\n", false},
                        Run{"SideFormsStartSpikeReset", "Rate=2000\r\n", true}}) {
    SCOPED_TRACE(run.name);
    StartZembra(run.name, run.rate);
    if (run.resetAtOnce) {
      // The statistics window exists, hidden, from the start: its reset button's command.
      HWND hidden = nullptr;
      ASSERT_TRUE(WaitUntil([&] {
        for (HWND w : WindowsOfProcess(z_.pid(), L"#32770"))
          if (WindowText(w) == kStatisticsTitle) hidden = w;
        return hidden != nullptr;
      }, 5s));
      ::SendMessageW(hidden, WM_COMMAND, MAKEWPARAM(IDC_SPEEDBUTTON_RESET, BN_CLICKED), 0);
    }
    HWND stats = OpenByKey(VK_F5, kStatisticsTitle);
    ASSERT_NE(stats, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return SampleCount(stats) >= 2; }, 15s));
    const std::wstring max = Text(stats, IDC_LABEL_CPUUSAGEMAX);
    EXPECT_LT(std::wcstod(max.c_str(), nullptr), 100.0) << std::string(max.begin(), max.end());
    CloseZembra();
  }
}

TEST_F(SideFormsE2E, WidthFieldTakesAThousandTypedAndBringsAValueOutOfRangeBackOnLeaving) {
  StartZembra("SideFormsWidth");
  HWND settings = OpenByKey(VK_F4, kSettingsTitle);
  ASSERT_NE(settings, nullptr);
  ShowTab(settings, 1);
  HWND field = ::GetDlgItem(settings, IDC_SPINEDIT_MAINWINDOWWIDTH);
  ASSERT_EQ(ControlText(field), L"250");
  EXPECT_EQ(Text(settings, IDC_LABEL_SIZERANGE), L"Width 170 to 1000, height 70 to 1000.");
  auto width = [&] {
    RECT r{};
    ::GetWindowRect(main_, &r);
    return r.right - r.left;
  };
  auto retype = [&](const char* digits) {
    PressKey(VK_END);
    for (int i = 0; i < 5; ++i) PressKey(VK_BACK);
    for (const char* d = digits; *d; ++d) PressKey(static_cast<WORD>(*d));
  };
  ASSERT_TRUE(FocusByClick(field));
  // "1", "10" and "100" are below 170: the widget keeps its width until "1000".
  retype("100");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(width(), 250);
  PressKey('0');
  EXPECT_TRUE(WaitUntil([&] { return width() == 1000; }, 5s));
  EXPECT_EQ(ControlText(field), L"1000");
  PressKey(VK_UP);  // the top of the range
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(ControlText(field), L"1000");
  // "100" left in the field: on leaving it the value comes back into the range.
  retype("100");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(width(), 1000);
  PressKey(VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return ControlText(field) == L"170"; }, 5s)) << Narrow(ControlText(field));
  EXPECT_TRUE(WaitUntil([&] { return width() == 170; }, 5s));
  CloseZembra();
  EXPECT_NE(ReadText(dir_->ini()).find(L"PosWidth=170"), std::wstring::npos);
}

namespace {

std::optional<std::wstring> RunValue() {
  wchar_t data[1024] = {};
  DWORD size = sizeof data - sizeof(wchar_t);
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, kRunKey, L"Zembra", RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(data);
}
bool RunValueExists() { return RunValue().has_value(); }

void SetRunValue(const std::wstring& value) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  ::RegSetValueExW(key, L"Zembra", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

void DeleteRunValue() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  ::RegDeleteValueW(key, L"Zembra");
  ::RegCloseKey(key);
}

}  // namespace

TEST_F(SideFormsE2E, AutoRunBoxShowsWhatTheRegistryHolds) {
  const std::optional<std::wstring> saved = RunValue();
  DeleteRunValue();
  StartZembra("SideFormsAutoRun");
  HWND settings = OpenByKey(VK_F4, kSettingsTitle);
  ASSERT_NE(settings, nullptr);
  ShowTab(settings, 0);
  HWND box = ::GetDlgItem(settings, IDC_CHECKBOX_AUTORUN);
  EXPECT_FALSE(Checked(settings, IDC_CHECKBOX_AUTORUN));
  {
    // Refused: the warning, then the box falls back to what the registry holds.
    RunKeyWritesDenied deny;
    ClickControl(box);
    HWND warning = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (warning = FindDialog(z_.pid(), L"Failed to apply system settings.")) != nullptr; }));
    EXPECT_EQ(WindowText(warning), L"Warning");
    const std::wstring text = DialogText(warning);
    EXPECT_NE(text.find(L"Error: "), std::wstring::npos);
    EXPECT_NE(text.find(L"(Try to start the program as administrator to apply these settings)"), std::wstring::npos);
    ASSERT_TRUE(ClickDialogButton(warning, L"OK"));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(warning) || !::IsWindowVisible(warning); }, 5s));
    EXPECT_FALSE(Checked(settings, IDC_CHECKBOX_AUTORUN));
    EXPECT_FALSE(RunValueExists());
  }
  // Allowed: the box and the registry agree both ways.
  BringToFront(settings);
  ClickControl(box);
  EXPECT_TRUE(WaitUntil([&] { return RunValueExists() && Checked(settings, IDC_CHECKBOX_AUTORUN); }, 5s));
  ClickControl(box);
  EXPECT_TRUE(WaitUntil([&] { return !RunValueExists() && !Checked(settings, IDC_CHECKBOX_AUTORUN); }, 5s));
  CloseZembra();
  if (saved) SetRunValue(*saved);  // the machine as the test found it
}

namespace {
// A value of the executable's version resource (its one language block), empty if absent.
std::wstring VersionValue(const std::wstring& file, const wchar_t* name) {
  DWORD ignored = 0;
  std::vector<BYTE> block(::GetFileVersionInfoSizeW(file.c_str(), &ignored));
  if (block.empty() || !::GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(block.size()), block.data()))
    return {};
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
  if (!::VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return {};
  return static_cast<const wchar_t*>(value);
}
}  // namespace

TEST_F(SideFormsE2E, AboutCopiesTheVersionLineOnARightClickOfTheHeader) {
  StartZembra("SideFormsAbout");
  HWND about = OpenByKey(VK_F1, kAboutTitle, {VK_SHIFT});
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(Text(about, IDC_LABEL_VERSION), L"Version: 2.1");
  EXPECT_EQ(Text(about, IDC_LABEL_DATE), L"Date: 2016-04-28");
  // One holder: the distribution terms open with the version resource's copyright line.
  const std::wstring copyright = VersionValue(dir_->exe(), L"LegalCopyright");
  EXPECT_EQ(copyright, L"Copyright (C) 2016 " + Text(about, IDC_LABEL_AUTHOR));
  EXPECT_EQ(Text(about, IDC_MEMO_LICENSE).rfind(L"Zembra is free software. " + copyright + L".\r\n", 0), 0u);
  // Untranslated: no translator row, and the settings row takes its place.
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(about, IDC_LABEL_TRANSLATOR)));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(about, IDC_ABOUT_CAPTION_TRANSLATION)));
  RECT website{}, settingsRow{};
  ::GetWindowRect(::GetDlgItem(about, IDC_LABEL_WEBSITE), &website);
  ::GetWindowRect(::GetDlgItem(about, IDC_LABEL_SETTINGS), &settingsRow);
  EXPECT_EQ(settingsRow.top - website.top, AtTestDpi(22));
  EXPECT_NE(Text(about, IDC_LABEL_EMAIL).find(L"@example.com"), std::wstring::npos);
  // A writable folder: the settings are those beside the executable.
  EXPECT_EQ(Text(about, IDC_LABEL_SETTINGS), dir_->ini());
  SetClipboardText(L"untouched");
  BringToFront(about);
  ClickAt(about, 300, 40);  // left click: nothing
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(ClipboardText(), L"untouched");
  ClickAt(about, 300, 40, true);
  EXPECT_TRUE(WaitUntil([&] { return ClipboardText() == L"Zembra 2.1 (2016-04-28)"; }, 5s));
  // The dialog's cancel command (a notification code of 0, like a label's click) hides it.
  ::PostMessageW(about, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(about); }, 5s));
  CloseZembra();
}

namespace {
// A Unix path of the build as Wine sees it (drive Z:).
std::wstring ZPath(const std::string& unixPath) {
  std::wstring w = L"Z:";
  for (char c : unixPath) w += (c == '/') ? L'\\' : static_cast<wchar_t>(c);
  return w;
}

// The pages cpureport prints: "== path > of > node ==" then "Property: Value" lines.
std::map<std::string, std::vector<std::string>> ReportPages() {
  const std::wstring tool = L"\"" + ZPath(ZEMBRA_BINARY_DIR) + L"\\cpureport.exe\"";
  std::map<std::string, std::vector<std::string>> pages;
  std::string current, line;
  std::istringstream in(RunAndCapture(tool));
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("== ", 0) == 0 && line.size() > 6) {
      current = line.substr(3, line.size() - 6);
      pages[current];
    } else if (!line.empty() && !current.empty()) {
      pages[current].push_back(line);
    }
  }
  return pages;
}

std::string Utf8(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(static_cast<char>(c));  // the report's texts are ASCII
  return s;
}
}  // namespace

TEST_F(SideFormsE2E, CpuInformationShowsTheProcessorTreeAndCacheRows) {
  const auto report = ReportPages();
  ASSERT_FALSE(report.empty()) << "cpureport printed nothing";
  StartZembra("SideFormsInfo");
  HWND info = OpenByKey(VK_F6, kInfoTitle);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Text(info, IDC_INFO_LABEL_VERSION), L"Version: 4.3.01");
  HWND tree = ::GetDlgItem(info, IDC_INFO_TVNAVIGATION);
  const auto roots = ReadTree(tree);
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0].Text, L"Processor Count");
  EXPECT_EQ(roots[2].Text, L"Topology");
  ASSERT_FALSE(roots[1].Children.empty());
  EXPECT_EQ(roots[1].Text, L"Processors (" + std::to_wstring(roots[1].Children.size()) + L")");
  // Every processor node names a processor page of the report, in the same words.
  const std::string folder = Utf8(roots[1].Text);
  for (size_t p = 0; p < roots[1].Children.size(); ++p) {
    const TreeNode& cpu = roots[1].Children[p];
    EXPECT_EQ(cpu.Text.rfind(L"#" + std::to_wstring(p) + L" ", 0), 0u) << Utf8(cpu.Text);
    EXPECT_EQ(report.count(folder + " > " + Utf8(cpu.Text)), 1u) << Utf8(cpu.Text);
    ASSERT_EQ(cpu.Children.size(), 7u);
    EXPECT_EQ(cpu.Children[6].Text, L"Topology");
  }
  const TreeNode& cpu0 = roots[1].Children[0];
  const TreeNode& cache = cpu0.Children[3];
  EXPECT_EQ(cache.Text, L"Cache");
  ASSERT_EQ(cache.Children.size(), 4u);
  EXPECT_EQ(cache.Children[1].Text, L"Level 2");

  // Selecting the level-2 cache shows the rows the report prints for it.
  ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(cache.Children[1].Item));
  HWND list = ::GetDlgItem(info, IDC_INFO_LVINFORMATION);
  std::vector<std::vector<std::wstring>> rows;
  // Four rows, and the Instances row where the processor gives the sharing count.
  const auto& level2 = report.at(folder + " > " + Utf8(cpu0.Text) + " > Cache > Level 2");
  ASSERT_TRUE(WaitUntil([&] { return (rows = ReadList(list, 2)).size() == level2.size(); }, 5s));
  std::vector<std::string> shown;
  for (const auto& r : rows) shown.push_back(Utf8(r[0]) + ": " + Utf8(r[1]));
  EXPECT_EQ(shown, level2);
  EXPECT_EQ(rows[0][0], L"Available");
  EXPECT_EQ(rows[3][0], L"Size");
  // A folder shows its single row.
  ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(cache.Item));
  ASSERT_TRUE(WaitUntil([&] { return (rows = ReadList(list, 2)).size() == 1; }, 5s));
  EXPECT_EQ(rows[0], (std::vector<std::wstring>{L"No Items", L"Double-click to expand"}));
  CloseZembra();
}

// The feature-set drop-down lists the four original sets and the five later ones; choosing
// "Structured Extended Features (EBX)" lists the features the report prints for that set.
TEST_F(SideFormsE2E, CpuInformationListsTheLaterFeatureSets) {
  const auto report = ReportPages();
  ASSERT_FALSE(report.empty()) << "cpureport printed nothing";
  StartZembra("SideFormsInfoSets");
  HWND info = OpenByKey(VK_F6, kInfoTitle);
  ASSERT_NE(info, nullptr);
  HWND sets = ::GetDlgItem(info, IDC_INFO_CBACTIVESET);
  ASSERT_EQ(::SendMessageW(sets, CB_GETCOUNT, 0, 0), 9);
  auto item = [&](int i) {
    wchar_t text[128] = {};
    ::SendMessageW(sets, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return std::wstring(text);
  };
  EXPECT_EQ(item(3), L"Advanced Power Management Features");
  EXPECT_EQ(item(4), L"Structured Extended Features (EBX)");
  EXPECT_EQ(item(7), L"Structured Extended Features, Sub-leaf 1 (EAX)");
  EXPECT_EQ(item(8), L"Extended Feature Extensions");

  const auto roots = ReadTree(::GetDlgItem(info, IDC_INFO_TVNAVIGATION));
  ASSERT_EQ(roots.size(), 3u);  // count, processors, the machine's topology
  ASSERT_FALSE(roots[1].Children.empty());
  const auto page =
      report.find(Utf8(roots[1].Text) + " > " + Utf8(roots[1].Children[0].Text) + " > Feature Sets > Structured (EBX)");
  ASSERT_NE(page, report.end());
  ASSERT_GE(page->second.size(), 2u);
  ::SendMessageW(sets, CB_SETCURSEL, 4, 0);
  ::SendMessageW(info, WM_COMMAND, MAKEWPARAM(IDC_INFO_CBACTIVESET, CBN_SELCHANGE), reinterpret_cast<LPARAM>(sets));
  HWND list = ::GetDlgItem(info, IDC_INFO_LVSTANDARD);
  std::vector<std::vector<std::wstring>> rows;
  if (page->second[0] == "Feature Set Available: No") {
    EXPECT_EQ(Text(info, IDC_INFO_LABEL_AVAILABLEFEATURES), L"Feature Set Un&available.");
  } else {
    // The report's rows after the two heading rows: "MNEMONIC: Yes|No", in bit order.
    ASSERT_TRUE(WaitUntil([&] { return (rows = ReadList(list, 3)).size() == page->second.size() - 2; }, 5s));
    for (size_t r = 0; r < rows.size(); ++r) {
      const std::string& line = page->second[r + 2];
      EXPECT_EQ(Utf8(rows[r][2]), line.substr(0, line.find(':'))) << r;
    }
    EXPECT_EQ(Utf8(Text(info, IDC_INFO_LABEL_AVAILABLEFEATURES)),
              "&Available Features (" + page->second[1].substr(page->second[1].find(": ") + 2) + "):");
  }
  CloseZembra();
}

// Wine has no processor counters: cpureport and the window show the processor count and
// each processor's page as they always did, with no speed-counter rows.
TEST_F(SideFormsE2E, WithoutProcessorCountersTheSpeedPagesStayAsTheyWere) {
  const auto report = ReportPages();
  ASSERT_FALSE(report.empty()) << "cpureport printed nothing";
  for (const auto& [path, lines] : report)
    for (const std::string& line : lines)
      for (const char* row : {"Nominal speed: ", "Current speed: ", "Current performance: "})
        EXPECT_NE(line.rfind(row, 0), 0u) << path << ": " << line;
  const auto& count = report.at("Processor Count");
  ASSERT_EQ(count.size(), 2u);
  EXPECT_EQ(count[0].rfind("Available processors: ", 0), 0u);
  EXPECT_EQ(count[1].rfind("Virtual processors: ", 0), 0u);

  StartZembra("SideFormsInfoSpeedRows");
  HWND info = OpenByKey(VK_F6, kInfoTitle);
  ASSERT_NE(info, nullptr);
  HWND tree = ::GetDlgItem(info, IDC_INFO_TVNAVIGATION);
  HWND list = ::GetDlgItem(info, IDC_INFO_LVINFORMATION);
  const auto roots = ReadTree(tree);
  ASSERT_EQ(roots.size(), 3u);
  ASSERT_FALSE(roots[1].Children.empty());
  // Processor 0's page: the report's rows (the speed is measured anew: names only).
  const TreeNode& cpu0 = roots[1].Children[0];
  const auto& processor = report.at(Utf8(roots[1].Text) + " > " + Utf8(cpu0.Text));
  ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(cpu0.Item));
  std::vector<std::vector<std::wstring>> rows;
  ASSERT_TRUE(WaitUntil([&] { return (rows = ReadList(list, 2)).size() == processor.size(); }, 5s));
  for (size_t r = 0; r < rows.size(); ++r)
    EXPECT_EQ(Utf8(rows[r][0]), processor[r].substr(0, processor[r].find(": "))) << r;
  // The processor count: the report's two rows, word for word.
  ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(roots[0].Item));
  ASSERT_TRUE(WaitUntil([&] { return (rows = ReadList(list, 2)).size() == 2 && rows[0][0] == L"Available processors"; }, 5s));
  for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(Utf8(rows[r][0]) + ": " + Utf8(rows[r][1]), count[r]);
  CloseZembra();
}

TEST_F(SideFormsE2E, OnFirstLaunchTheSideWindowsOpenBesideTheCentredWidget) {
  StartZembra("SideFormsBeside", "FirstLaunch=1\r\n");
  RECT widget{};
  ::GetWindowRect(main_, &widget);
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  ASSERT_EQ(widget.left, (::GetSystemMetrics(SM_CXSCREEN) - 250) / 2) << "the widget is not centred";
  const struct {
    WORD vk;
    std::initializer_list<WORD> modifiers;
    const wchar_t* title;
  } cases[] = {{VK_F4, {}, kSettingsTitle}, {VK_F5, {}, kStatisticsTitle}, {VK_F6, {}, kInfoTitle}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    HWND form = OpenByKey(c.vk, c.title, c.modifiers);
    ASSERT_NE(form, nullptr);
    RECT r{}, shared{};
    ::GetWindowRect(form, &r);
    EXPECT_FALSE(::IntersectRect(&shared, &r, &widget)) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    EXPECT_GE(r.left, work.left);
    EXPECT_LE(r.right, work.right);
    EXPECT_GE(r.top, work.top);
    EXPECT_LE(r.bottom, work.bottom);
    EXPECT_TRUE(PressKeyUntil(form, VK_ESCAPE, [&] { return !::IsWindowVisible(form); }));
  }
  CloseZembra();
}

TEST_F(SideFormsE2E, CpuInformationFitsItsValuesAndKeepsItsLabelsClearOfTheCloseButton) {
  StartZembra("SideFormsInfoFit");
  HWND info = OpenByKey(VK_F6, kInfoTitle);
  ASSERT_NE(info, nullptr);
  HWND tree = ::GetDlgItem(info, IDC_INFO_TVNAVIGATION);
  const auto roots = ReadTree(tree);
  ASSERT_EQ(roots.size(), 3u);
  ASSERT_FALSE(roots[1].Children.empty());
  ASSERT_GE(roots[1].Children[0].Children.size(), 2u);
  const TreeNode& signature = roots[1].Children[0].Children[1];
  ASSERT_EQ(signature.Text, L"Signature");
  ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(signature.Item));
  HWND list = ::GetDlgItem(info, IDC_INFO_LVINFORMATION);
  ASSERT_TRUE(WaitUntil([&] { return ReadList(list, 2).size() > 1; }, 5s));
  // At the window's own size the value column is as wide as its widest value needs.
  const auto shown = ::SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0);
  ::SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE);
  EXPECT_GE(shown, ::SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0));

  // Shrunk as far as it goes, the window still shows the labels beside the Close button.
  ::SetWindowPos(info, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT r{};
  ::GetWindowRect(info, &r);
  EXPECT_GT(r.right - r.left, 50);
  EXPECT_GT(r.bottom - r.top, 50);
  auto rectOf = [info](int id) {
    RECT c{};
    ::GetWindowRect(::GetDlgItem(info, id), &c);
    return c;
  };
  RECT client{};
  ::GetClientRect(info, &client);
  ::MapWindowPoints(info, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const RECT close = rectOf(IDC_INFO_BUTTON_CLOSE);
  EXPECT_LE(close.right, client.right);
  for (int id : {IDC_INFO_LABEL_POWEREDBY, IDC_INFO_LABEL_VERSION}) {
    SCOPED_TRACE(id);
    const RECT label = rectOf(id);
    EXPECT_LT(label.right, close.left);
    EXPECT_GE(label.top, rectOf(IDC_INFO_PAGECONTROL).bottom);
  }
  CloseZembra();
}

namespace {

// The pixels of `form`'s controls `ids` (their window rectangles, on the screen), for
// comparing two paintings of the same window.
std::vector<TScreenShot> ControlPixels(HWND form, std::initializer_list<int> ids) {
  std::vector<TScreenShot> shots;
  for (int id : ids) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(form, id), &r);
    shots.push_back(CaptureScreen(r));
  }
  return shots;
}

int DifferingPixels(const TScreenShot& a, const TScreenShot& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return a.Width() * a.Height();
  int n = 0;
  for (std::size_t i = 0; i < a.Pixels.size(); ++i) n += (a.Pixels[i] & 0xFFFFFF) != (b.Pixels[i] & 0xFFFFFF);
  return n;
}

}  // namespace

// Run at 144 and 192 DPI too: the window made larger, then smaller, paints its bottom
// labels, its Close button and its list's header as a freshly opened window of that
// size does, and its least size keeps the list and the labels whole.
TEST_F(SideFormsE2E, DpiCpuInformationRepaintsEveryControlWhenResized) {
  StartZembra("SideFormsInfoRepaint");
  HWND info = OpenByKey(VK_F6, kInfoTitle);
  ASSERT_NE(info, nullptr);
  HWND list = ::GetDlgItem(info, IDC_INFO_LVSTANDARD);
  ASSERT_TRUE(WaitUntil([&] { return ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0; }, 5s));
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  ::SetCursorPos(work.right - 1, work.bottom - 1);  // no control hot under the mouse
  const int ids[] = {IDC_INFO_LABEL_POWEREDBY, IDC_INFO_LABEL_VERSION, IDC_INFO_BUTTON_CLOSE};
  const SIZE sizes[] = {
      {AtTestDpi(450), AtTestDpi(400)},
      {std::min<LONG>(AtTestDpi(720), work.right - work.left), std::min<LONG>(AtTestDpi(600), work.bottom - work.top)},
      {AtTestDpi(480), AtTestDpi(420)},
  };
  for (const SIZE& size : sizes) {
    SCOPED_TRACE(size.cx);
    ::SetWindowPos(info, nullptr, work.left, work.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    std::this_thread::sleep_for(1s);
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT headerRect{};
    ::GetWindowRect(header, &headerRect);
    auto resized = ControlPixels(info, {ids[0], ids[1], ids[2]});
    resized.push_back(CaptureScreen(headerRect));
    ASSERT_TRUE(PressKeyUntil(info, VK_ESCAPE, [&] { return !::IsWindowVisible(info); }));
    ASSERT_EQ(OpenByKey(VK_F6, kInfoTitle), info);
    std::this_thread::sleep_for(1s);
    auto fresh = ControlPixels(info, {ids[0], ids[1], ids[2]});
    fresh.push_back(CaptureScreen(headerRect));
    for (std::size_t i = 0; i < fresh.size(); ++i)
      EXPECT_LE(DifferingPixels(resized[i], fresh[i]), 4) << "control " << i << " differs from its fresh painting";
  }

  // The labels on the feature-set page stand on the page's colour: the end of the
  // label's box (no text there) against the page just below it.
  RECT label{};
  ::GetWindowRect(::GetDlgItem(info, IDC_INFO_LABEL_FEATURESET), &label);
  const TScreenShot around = CaptureScreen(RECT{label.left, label.top, label.right, label.bottom + AtTestDpi(4)});
  EXPECT_EQ(around.At(around.Width() - 2, 1), around.At(around.Width() - 2, around.Height() - 2))
      << "the label's background is not the page's";

  // The least size, scaled: the list keeps rows and the credit line is not cut.
  ::SetWindowPos(info, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT listRect{};
  ::GetClientRect(list, &listRect);
  EXPECT_GE(listRect.bottom, AtTestDpi(60)) << "the feature list is all but gone";
  // Measured in the window's font: 8 points of Tahoma at the screen's DPI.
  HWND credit = ::GetDlgItem(info, IDC_INFO_LABEL_POWEREDBY);
  LOGFONTW lf{};
  lf.lfHeight = -::MulDiv(8, AtTestDpi(96), 72);
  lf.lfCharSet = DEFAULT_CHARSET;
  wcscpy(lf.lfFaceName, L"Tahoma");
  HFONT font = ::CreateFontIndirectW(&lf);
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, font);
  const std::wstring caption = ControlText(credit);
  SIZE extent{};
  ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  ::DeleteObject(font);
  RECT creditRect{};
  ::GetClientRect(credit, &creditRect);
  EXPECT_GE(creditRect.right, extent.cx) << "the credit line is cut";
  CloseZembra();
}

// The property list's first column is never narrower than its title.
TEST_F(SideFormsE2E, DpiCpuInformationShowsThePropertyTitleWhole) {
  StartZembra("SideFormsInfoProperty");
  HWND info = OpenByKey(VK_F6, kInfoTitle);
  ASSERT_NE(info, nullptr);
  HWND tree = ::GetDlgItem(info, IDC_INFO_TVNAVIGATION);
  HWND list = ::GetDlgItem(info, IDC_INFO_LVINFORMATION);
  const auto roots = ReadTree(tree);
  ASSERT_GE(roots.size(), 2u);
  ASSERT_FALSE(roots[1].Children.empty());
  // The first processor's page, whose properties are short words.
  ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(roots[1].Children[0].Item));
  ASSERT_TRUE(WaitUntil([&] { return ReadList(list, 2).size() > 1; }, 5s));
  RemoteBuffer remote(list, 64);
  ASSERT_TRUE(remote.Write(L"Property", sizeof(L"Property")));
  const auto title = ::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(remote.address()));
  ASSERT_GT(title, 0);
  EXPECT_GE(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), title + AtTestDpi(12));
  CloseZembra();
}

namespace {

// The access key of a caption: the letter after a single '&', upper case; 0 for none.
wchar_t AccessKeyOf(const std::wstring& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] == L'&') {
      ++i;
      continue;
    }
    return std::towupper(text[i + 1]);
  }
  return 0;
}

// Every item of `menu` and of its submenus has an access key, unique on its level.
void ExpectAccessKeys(HMENU menu, const std::wstring& path) {
  std::map<wchar_t, std::wstring> taken;
  for (int i = 0, n = ::GetMenuItemCount(menu); i < n; ++i) {
    wchar_t text[128] = {};
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU;
    mii.dwTypeData = text;
    mii.cch = 128;
    ASSERT_TRUE(::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mii));
    if (mii.fType & MFT_SEPARATOR) continue;
    const wchar_t key = AccessKeyOf(text);
    EXPECT_NE(key, 0) << Narrow(path + L" > " + text) << " has no access key";
    if (key && !taken.emplace(key, text).second)
      ADD_FAILURE() << Narrow(path + L" > " + text) << " shares its key with " << Narrow(taken[key]);
    if (mii.hSubMenu) ExpectAccessKeys(mii.hSubMenu, path + L" > " + text);
  }
}

// The labelled controls of a dialog page: the visible buttons of every kind (check
// boxes, push buttons, group boxes) and the labels of controls that take the focus (a
// label before one in the tab order). Texts shown as they stand (SS_NOPREFIX) label
// nothing.
std::vector<std::wstring> LabelledControls(HWND form) {
  std::vector<std::wstring> texts;
  for (HWND c = ::GetWindow(form, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(c)) continue;
    const std::wstring cls = ClassName(c), text = WindowText(c);
    if (text.empty()) continue;
    const LONG_PTR style = ::GetWindowLongPtrW(c, GWL_STYLE);
    if (cls == L"Static") {
      if (style & SS_NOPREFIX) continue;
      HWND next = ::GetWindow(c, GW_HWNDNEXT);
      while (next && !::IsWindowVisible(next)) next = ::GetWindow(next, GW_HWNDNEXT);
      if (!next || !(::GetWindowLongPtrW(next, GWL_STYLE) & WS_TABSTOP)) continue;
    } else if (cls != L"Button") {
      continue;
    }
    texts.push_back(text);
  }
  return texts;
}

void ExpectAccessKeys(HWND form, const std::wstring& page) {
  std::map<wchar_t, std::wstring> taken;
  for (const std::wstring& text : LabelledControls(form)) {
    const wchar_t key = AccessKeyOf(text);
    EXPECT_NE(key, 0) << Narrow(page + L": " + text) << " has no access key";
    if (key && !taken.emplace(key, text).second)
      ADD_FAILURE() << Narrow(page + L": " + text) << " shares its key with " << Narrow(taken[key]);
  }
}

int CurrentTab(HWND tabs) { return static_cast<int>(::SendMessageW(tabs, TCM_GETCURSEL, 0, 0)); }

// Presses a tab-turning key until the tab control shows `want`, a few times (a try
// whose key went nowhere is repeated; one that turned the page is not).
bool TurnTabTo(HWND form, HWND tabs, WORD vk, std::initializer_list<WORD> modifiers, int want) {
  int before = CurrentTab(tabs);
  return RetryUntil(
             [&] {
               before = CurrentTab(tabs);
               BringToFront(form);
               PressKey(vk, modifiers);
               return true;
             },
             [&] { return CurrentTab(tabs) != before; }, 3, 2s) &&
         CurrentTab(tabs) == want;
}

}  // namespace

TEST_F(SideFormsE2E, EveryMenuItemHasAnAccessKeyUniqueOnItsLevel) {
  dir_ = std::make_unique<ScratchDir>("SideFormsMenuKeys");
  HMODULE exe = ::LoadLibraryExW(dir_->exe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(exe, nullptr);
  HMENU menu = ::LoadMenuW(exe, MAKEINTRESOURCEW(IDM_WIDGET_POPUP));
  ASSERT_NE(menu, nullptr);
  ExpectAccessKeys(::GetSubMenu(menu, 0), L"menu");
  ::DestroyMenu(menu);
  ::FreeLibrary(exe);
}

// Every labelled control of each page of each side window has an access key unique on
// that page; Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp turn the pages of
// Settings and CPU information, round the ends.
TEST_F(SideFormsE2E, AccessKeysOnEveryPageAndCtrlTabTurnsThePages) {
  StartZembra("SideFormsAccessKeys");
  const struct {
    WORD vk;
    std::initializer_list<WORD> modifiers;
    const wchar_t* title;
    int tabsId, pages;
  } cases[] = {
      {VK_F4, {}, kSettingsTitle, IDC_SET_TABS, 4},
      {VK_F5, {}, kStatisticsTitle, 0, 1},
      {VK_F1, {VK_SHIFT}, kAboutTitle, 0, 1},
      {VK_F6, {}, kInfoTitle, IDC_INFO_PAGECONTROL, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    HWND form = OpenByKey(c.vk, c.title, c.modifiers);
    ASSERT_NE(form, nullptr);
    HWND tabs = c.tabsId ? ::GetDlgItem(form, c.tabsId) : nullptr;
    for (int page = 0; page < c.pages; ++page) {
      ExpectAccessKeys(form, std::wstring(c.title) + L" page " + std::to_wstring(page));
      if (tabs) {
        EXPECT_TRUE(TurnTabTo(form, tabs, VK_TAB, {VK_CONTROL}, (page + 1) % c.pages)) << "Ctrl+Tab";
      }
    }
    if (tabs) {
      ASSERT_EQ(CurrentTab(tabs), 0);
      EXPECT_TRUE(TurnTabTo(form, tabs, VK_TAB, {VK_CONTROL, VK_SHIFT}, c.pages - 1)) << "Ctrl+Shift+Tab";
      EXPECT_TRUE(TurnTabTo(form, tabs, VK_NEXT, {VK_CONTROL}, 0)) << "Ctrl+PageDown";
      EXPECT_TRUE(TurnTabTo(form, tabs, VK_PRIOR, {VK_CONTROL}, c.pages - 1)) << "Ctrl+PageUp";
      EXPECT_TRUE(TurnTabTo(form, tabs, VK_NEXT, {VK_CONTROL}, 0));
    }
    EXPECT_TRUE(PressKeyUntil(form, VK_ESCAPE, [&] { return !::IsWindowVisible(form); }));
  }
  CloseZembra();
}

// Each side window has a Close button, its default: Alt with the button's access key
// closes the window, and so does Enter.
TEST_F(SideFormsE2E, EachSideWindowClosesFromItsCloseButtonByKeyboard) {
  StartZembra("SideFormsCloseKeys");
  const struct {
    WORD vk;
    std::initializer_list<WORD> modifiers;
    const wchar_t* title;
    int closeId;
  } cases[] = {
      {VK_F4, {}, kSettingsTitle, IDCANCEL},
      {VK_F5, {}, kStatisticsTitle, IDCANCEL},
      {VK_F1, {VK_SHIFT}, kAboutTitle, IDCANCEL},
      {VK_F6, {}, kInfoTitle, IDC_INFO_BUTTON_CLOSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    HWND form = OpenByKey(c.vk, c.title, c.modifiers);
    ASSERT_NE(form, nullptr);
    HWND close = ::GetDlgItem(form, c.closeId);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(WindowText(close), L"&Close");
    EXPECT_EQ(::GetWindowLongPtrW(close, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    const wchar_t key = AccessKeyOf(WindowText(close));
    EXPECT_TRUE(WaitUntil(
        [&] {
          BringToFront(form);
          PressKey(key, {VK_MENU});
          return WaitUntil([&] { return !::IsWindowVisible(form); }, 2s);
        },
        10s, 100ms));
    ASSERT_EQ(OpenByKey(c.vk, c.title, c.modifiers), form);
    EXPECT_TRUE(PressKeyUntil(form, VK_RETURN, [&] { return !::IsWindowVisible(form); }));
  }
  CloseZembra();
}

// Run at 120, 144 and 192 DPI too: every page of the settings window keeps the same
// margin on the left and on the right of its frames, rules and lists.
TEST_F(SideFormsE2E, DpiSettingsPagesKeepEvenMargins) {
  StartZembra("SideFormsMargins");
  HWND settings = OpenByKey(VK_F4, kSettingsTitle);
  ASSERT_NE(settings, nullptr);
  HWND tabs = ::GetDlgItem(settings, IDC_SET_TABS);
  RECT page{};
  ::GetWindowRect(tabs, &page);
  for (int tab = 0; tab < 4; ++tab) {
    SCOPED_TRACE(tab);
    int spanning = 0;
    for (HWND c = ::GetWindow(settings, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      if (!::IsWindowVisible(c) || c == tabs) continue;
      const int id = ::GetDlgCtrlID(c);
      if (id < IDC_SET_PAGE_GENERAL || id >= IDC_SET_PAGE_END) continue;
      const std::wstring cls = ClassName(c);
      const LONG_PTR style = ::GetWindowLongPtrW(c, GWL_STYLE);
      const bool frame = cls == L"Button" && (style & BS_TYPEMASK) == BS_GROUPBOX;
      const bool rule = cls == L"Static" && (style & SS_TYPEMASK) == SS_ETCHEDHORZ;
      if (!frame && !rule && cls != L"ComboBox") continue;
      RECT r{};
      ::GetWindowRect(c, &r);
      // A drop-down beside its label ends at the right margin but does not span the page.
      if (cls == L"ComboBox" && r.left - page.left > AtTestDpi(24)) {
        EXPECT_NEAR(page.right - r.right, AtTestDpi(12), AtTestDpi(6)) << "control " << id;
        continue;
      }
      ++spanning;
      EXPECT_NEAR(r.left - page.left, page.right - r.right, AtTestDpi(3)) << "control " << id;
    }
    EXPECT_GT(spanning, 0);
    if (tab < 3) {
      ASSERT_TRUE(TurnTabTo(settings, tabs, VK_TAB, {VK_CONTROL}, tab + 1));
    }
  }
  CloseZembra();
}

// Opened one after another, the side windows cover neither the widget nor each other;
// each has a taskbar button and the program's icon, stays above the widget without being
// on top of every program (while the widget is not), and the About box has no minimize or maximize button.
TEST_F(SideFormsE2E, SideWindowsOpenClearOfEachOtherWithTheirOwnTaskbarButtons) {
  StartZembra("SideFormsTogether", "AlwaysOnTop=0\r\n");
  const struct {
    WORD vk;
    std::initializer_list<WORD> modifiers;
    const wchar_t* title;
  } cases[] = {{VK_F4, {}, kSettingsTitle}, {VK_F5, {}, kStatisticsTitle}, {VK_F1, {VK_SHIFT}, kAboutTitle}};
  std::vector<std::pair<std::wstring, RECT>> open;
  RECT widget{};
  ::GetWindowRect(main_, &widget);
  open.push_back({L"widget", widget});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    HWND form = OpenByKey(c.vk, c.title, c.modifiers);
    ASSERT_NE(form, nullptr);
    RECT r{};
    ::GetWindowRect(form, &r);
    for (const auto& [name, other] : open) {
      RECT both{};
      EXPECT_FALSE(::IntersectRect(&both, &r, &other)) << "covers " << Narrow(name);
    }
    open.push_back({c.title, r});
    const LONG_PTR ex = ::GetWindowLongPtrW(form, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_APPWINDOW) << "no taskbar button";
    EXPECT_FALSE(ex & WS_EX_TOPMOST) << "on top of every program";
    EXPECT_EQ(::GetWindow(form, GW_OWNER), main_) << "not kept above the widget";
    // The program's icon in the title bar: its navy outline (Wine's own icon has none).
    std::this_thread::sleep_for(300ms);
    const TScreenShot caption = CaptureScreen(RECT{r.left, r.top, r.left + AtTestDpi(28), r.top + AtTestDpi(26)});
    EXPECT_GT(caption.Count(RGB(0, 0, 0x80), RECT{0, 0, caption.Width(), caption.Height()}), 4)
        << "no icon of its own";
    if (c.title == kAboutTitle) {
      EXPECT_FALSE(::GetWindowLongPtrW(form, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    }
  }
  CloseZembra();
}

// In high contrast the About box's links take the system's link colour.
TEST_F(SideFormsE2E, AboutLinksTakeTheSystemLinkColour) {
  const int element = COLOR_HOTLIGHT;
  const COLORREF saved = ::GetSysColor(element);
  const COLORREF green = RGB(0, 160, 0);
  ASSERT_TRUE(::SetSysColors(1, &element, &green));
  StartZembra("SideFormsLinkColour");
  HWND about = OpenByKey(VK_F1, kAboutTitle, {VK_SHIFT});
  ASSERT_NE(about, nullptr);
  RECT link{};
  ::GetWindowRect(::GetDlgItem(about, IDC_LABEL_EMAIL), &link);
  std::this_thread::sleep_for(500ms);
  const TScreenShot shot = CaptureScreen(link);
  const int greenPixels = shot.Count(green, RECT{0, 0, shot.Width(), shot.Height()});
  ::SetSysColors(1, &element, &saved);
  EXPECT_GT(greenPixels, 10) << "the link is not drawn in the system's link colour";
  CloseZembra();
}

// With more processors than the chart's four lines, the settings window says which are drawn.
TEST_F(SideFormsE2E, SettingsSayWhichProcessorsTheChartShows) {
  StartZembra("SideFormsProcessorsShown");
  HWND settings = OpenByKey(VK_F4, kSettingsTitle);
  ASSERT_NE(settings, nullptr);
  const DWORD count = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  const std::wstring want =
      count > 4 ? L"The chart shows processors 1-4 of " + std::to_wstring(count) + L"." : std::wstring();
  EXPECT_EQ(Text(settings, IDC_LABEL_PROCESSORSSHOWN), want);
  CloseZembra();
}
