// The side windows' Win32 pieces on their own: the list view batch update, the colour
// pickers, and their owner's lifetime rules.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "base/WinHandles_win.h"
#include "base/uResStrings_win.h"
#include "base/uDialogs_win.h"
#include "ui/SettingsFormColorBox_win.h"
#include "ui/SettingsFormLogic.h"
#include "ui/SideForms_win.h"
#include "ui/WidgetHost_win.h"
#include "ui/forms_res.h"

namespace {

// A hidden parent with one child control of `cls`.
struct ControlHost {
  explicit ControlHost(const wchar_t* cls, DWORD style) {
    InitCommonControlClasses();
    parent = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    control = ::CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 280, 200, parent, nullptr,
                                nullptr, nullptr);
  }
  ~ControlHost() { ::DestroyWindow(parent); }
  HWND parent = nullptr;
  HWND control = nullptr;
};

LRESULT ItemCount(HWND list) { return ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0); }

void AddItem(HWND list) {
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = static_cast<int>(ItemCount(list));
  item.pszText = const_cast<wchar_t*>(L"row");
  ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// The last WM_SETREDRAW a subclassed control received: the batch state.
WNDPROC gListProc = nullptr;
int gRedraw = -1;
LRESULT CALLBACK RecordRedraw(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SETREDRAW) gRedraw = wp ? 1 : 0;
  return ::CallWindowProcW(gListProc, h, msg, wp, lp);
}

}  // namespace

TEST(BatchUpdateScopeWin, EndsTheBatchAndRestoresTheCursorOnEveryPath) {
  ControlHost host(WC_LISTVIEWW, LVS_REPORT);
  ASSERT_NE(host.control, nullptr);
  gListProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(host.control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordRedraw)));
  HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
  for (bool raise : {false, true}) {
    SCOPED_TRACE(raise);
    AddItem(host.control);
    ::SetCursor(arrow);
    gRedraw = -1;
    try {
      BatchUpdateScope batch(host.control);
      EXPECT_EQ(gRedraw, 0);  // no repainting during the batch
      EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_WAIT));
      AddItem(host.control);
      if (raise) throw std::runtime_error("fill failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(gRedraw, 1);
    EXPECT_EQ(::GetCursor(), arrow);
  }
}

TEST(ColorBoxWin, NamedColoursThenCustomAndUnnamedColoursOnTheCustomEntry) {
  ControlHost host(WC_COMBOBOXW, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  ASSERT_NE(host.control, nullptr);
  color_box::Fill(host.control);
  const int custom = static_cast<int>(kNamedColors.size());
  ASSERT_EQ(::SendMessageW(host.control, CB_GETCOUNT, 0, 0), custom + 1);
  wchar_t text[64] = {};
  ::SendMessageW(host.control, CB_GETLBTEXT, static_cast<WPARAM>(custom), reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"Custom...");
  ::SendMessageW(host.control, CB_GETLBTEXT, 17, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"Sky Blue");

  color_box::Select(host.control, 0xF0CAA6);
  EXPECT_EQ(::SendMessageW(host.control, CB_GETCURSEL, 0, 0), 17);
  EXPECT_EQ(color_box::Selected(host.control), 0xF0CAA6u);
  // A colour without a name: the custom entry, carrying that colour.
  color_box::Select(host.control, 0x123456);
  EXPECT_EQ(::SendMessageW(host.control, CB_GETCURSEL, 0, 0), custom);
  EXPECT_EQ(color_box::Selected(host.control), 0x123456u);
  // Only the colour bits count.
  color_box::Select(host.control, 0xFF0000FF);
  EXPECT_EQ(color_box::Selected(host.control), 0x0000FFu);
}

// A swatch's frame is the item's text colour: a black swatch on a black window (a
// high-contrast scheme) or on the selection keeps its edge.
TEST(ColorBoxWin, SwatchesAreFramedInTheItemsTextColour) {
  ControlHost host(WC_COMBOBOXW, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  ASSERT_NE(host.control, nullptr);
  color_box::Fill(host.control);
  ASSERT_EQ(kNamedColors[0].Value, 0x000000u) << "the first colour is black";
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected);
    TMemoryCanvas canvas(nullptr, 120, 16);
    ASSERT_TRUE(canvas);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.itemID = 0;
    dis.itemState = selected ? ODS_SELECTED : 0;
    dis.hwndItem = host.control;
    dis.hDC = canvas.DC();
    dis.rcItem = {0, 0, 120, 16};
    dis.itemData = 0x000000;
    color_box::Draw(&dis);
    const COLORREF want = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    EXPECT_EQ(::GetPixel(canvas.DC(), 2, 8), want) << "the swatch's left edge";
    EXPECT_EQ(::GetPixel(canvas.DC(), 10, 2), want) << "the swatch's top edge";
  }
}

namespace {

// The widget as the side windows reach it: a hidden owner window, nothing to apply.
class TFakeHost final : public IWidgetHost {
 public:
  TFakeHost()
      : window_(::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr)) {}
  ~TFakeHost() { ::DestroyWindow(window_); }
  HWND Handle() const override { return window_; }
  void Apply(TSettingChange) override {}
  bool SwitchHotKeyTaken() const override { return false; }
  bool ReadStatistics(StatisticsFigures&) const override { return false; }
  bool ResetStatistics() override { return false; }
  TopProcess ReadTopProcess() const override { return {}; }
  std::deque<LoadPeak> ReadPeaks() const override { return peaks; }
  void WatchProcesses(bool) override {}
  void OpenDocument(const std::wstring&) override {}

  std::deque<LoadPeak> peaks;

 private:
  HWND window_;
};

// Looked for among this thread's own windows: another test program may show a window of
// the same title at the same time.
HWND VisibleDialogOfThisThread(const wchar_t* title) {
  for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, L"#32770", title)) != nullptr;)
    if (::GetWindowThreadProcessId(w, nullptr) == ::GetCurrentThreadId()) return ::IsWindowVisible(w) ? w : nullptr;
  return nullptr;
}

}  // namespace

// The widget's start may dispatch a menu command (a prompt's message loop) before the
// side windows exist: the window asked for shows once they do, and only that one.
TEST(SideFormsWin, AWindowAskedForBeforeTheWindowsExistShowsWhenTheyDo) {
  TFakeHost host;
  TSideForms sides(::GetModuleHandleW(nullptr));
  sides.Show(TSideWindow::Statistics);
  EXPECT_EQ(VisibleDialogOfThisThread(L"Zembra - Statistics"), nullptr);
  sides.Create(host);
  HWND statistics = VisibleDialogOfThisThread(L"Zembra - Statistics");
  ASSERT_NE(statistics, nullptr);
  EXPECT_EQ(::GetWindow(statistics, GW_OWNER), host.Handle());
  EXPECT_EQ(VisibleDialogOfThisThread(L"Zembra - Settings"), nullptr);
  // Shown again later: the same window, not a new one.
  sides.Show(TSideWindow::Statistics);
  EXPECT_EQ(VisibleDialogOfThisThread(L"Zembra - Statistics"), statistics);
  sides.Destroy();
  EXPECT_FALSE(::IsWindow(statistics));
}

std::wstring CellText(HWND list, int row, int column) {
  wchar_t text[256] = {};
  ListView_GetItemText(list, row, column, text, 256);
  return text;
}

// A peak's row fits its columns whatever the time is when the list is made: a 12-hour
// clock's 10, 11 and 12 are a digit wider than the other hours, and a peak may run for
// more than ten hours.
TEST(SideFormsWin, PeakColumnsFitEveryHourAndALongPeak) {
  TFakeHost host;
  LoadPeak peak;
  peak.Start = std::chrono::system_clock::now();
  peak.Duration = std::chrono::hours(10) + std::chrono::minutes(58) + std::chrono::seconds(58);
  peak.Highest = 100;
  peak.Running = true;
  host.peaks.push_back(peak);
  TSideForms sides(::GetModuleHandleW(nullptr));
  sides.Create(host);
  sides.Show(TSideWindow::Statistics);
  HWND statistics = VisibleDialogOfThisThread(L"Zembra - Statistics");
  ASSERT_NE(statistics, nullptr);
  HWND list = ::GetDlgItem(statistics, IDC_LIST_PEAKS);
  ASSERT_NE(list, nullptr);
  const auto fits = [&](int column, const std::wstring& text) {
    return ListView_GetColumnWidth(list, column) >= ListView_GetStringWidth(list, text.c_str()) + 12;
  };
  ASSERT_EQ(ListView_GetItemCount(list), 1);
  const std::wstring duration = CellText(list, 0, 1);
  EXPECT_EQ(duration.rfind(L"10:58:58", 0), 0u) << Narrow(duration);
  EXPECT_TRUE(fits(1, duration)) << "cuts \"" << Narrow(duration) << "\"";
  SYSTEMTIME t{};
  t.wYear = 2027;
  t.wMonth = 11;
  t.wDay = 30;
  t.wMinute = 59;
  t.wSecond = 59;
  for (WORD hour = 0; hour < 24; ++hour) {
    t.wHour = hour;
    wchar_t date[64] = {}, time[64] = {};
    ASSERT_GT(::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, date, 64), 0);
    ASSERT_GT(::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, nullptr, time, 64), 0);
    EXPECT_TRUE(fits(0, std::wstring(date) + L" " + time)) << "cuts the start at hour " << hour;
  }
  sides.Destroy();
}
