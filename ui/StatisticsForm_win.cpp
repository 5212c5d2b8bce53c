#include "ui/StatisticsForm_win.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>

#include "base/uLocalTime_win.h"
#include "base/uResStrings_win.h"
#include "ui/StatisticsFormFormat.h"
#include "ui/forms_res.h"

namespace {
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerInterval = 1000;

std::array<std::string, 12> ShortMonthNames() {
  std::array<std::string, 12> names;
  for (int m = 0; m < 12; ++m) {
    wchar_t buffer[32] = {};
    ::GetLocaleInfoW(LOCALE_USER_DEFAULT, static_cast<LCTYPE>(LOCALE_SABBREVMONTHNAME1 + m), buffer, 32);
    names[static_cast<size_t>(m)] = Narrow(buffer);
  }
  return names;
}

StatisticsWords Words() {
  StatisticsWords w;
  w.MB = Narrow(ResString(IDS_STAT_MB, L"MB"));
  w.Secs = Narrow(ResString(IDS_STAT_SECS, L"secs"));
  w.Mins = Narrow(ResString(IDS_STAT_MINS, L"mins"));
  w.Hours = Narrow(ResString(IDS_STAT_HOURS, L"hours"));
  w.Seconds = Narrow(ResString(IDS_STAT_S, L"s"));
  w.Sec = Narrow(ResString(IDS_STAT_SEC, L"sec"));
  w.Min = Narrow(ResString(IDS_STAT_MIN, L"min"));
  w.Hour = Narrow(ResString(IDS_STAT_HOUR, L"hour"));
  return w;
}
// A local time in the user's own short date and time format.
std::wstring UserDateTime(const SYSTEMTIME& t) {
  wchar_t date[64] = {}, time[64] = {};
  ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, date, 64);
  ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, nullptr, time, 64);
  return std::wstring(date) + L" " + time;
}

std::wstring UserDateTime(std::chrono::system_clock::time_point when) {
  LocalMoment m;
  if (!ToLocalMoment(when, m)) return L"?";
  return UserDateTime(m.Time);
}

// The widest start a peak can show in the list's font: a late day of the last month, at
// every hour (a 12-hour clock's 10 to 12 and its day half words differ in width).
int WidestStartWidth(HWND list) {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 12;
  t.wDay = 28;
  t.wDayOfWeek = 1;
  t.wMinute = 58;
  t.wSecond = 58;
  int widest = 0;
  for (WORD hour = 0; hour < 24; ++hour) {
    t.wHour = hour;
    widest = std::max(widest, ListView_GetStringWidth(list, UserDateTime(t).c_str()));
  }
  return widest;
}

std::wstring Percent(double value) {
  const long whole = std::lround(value * 10);
  return std::to_wstring(whole / 10) + L"." + std::to_wstring(whole % 10) + L" %";
}
}  // namespace

bool TForm_Statistics::Create(HINSTANCE instance) {
  return TSideDialog::Create(instance, host_.Handle(), IDD_STATISTICS);
}

void TForm_Statistics::OnCreate() {
  // 701 x 387 pixels; four panels 225 wide at x 8, captions at x 16, values at x 104
  // (72 in the time panel), the reset button below them; the processes and peaks beside.
  SetClientSize(241 + 460, 387);
  struct Panel {
    int frame, title, top, height, valueX;
    int values[3];
  };
  const Panel panels[] = {
      {IDC_STAT_PANEL_CPU, IDC_STAT_TITLE_CPU, 8, 89, 104,
       {IDC_LABEL_CPUUSAGEMAX, IDC_LABEL_CPUUSAGEAVERAGE, IDC_LABEL_CPUUSAGEMIN}},
      {IDC_STAT_PANEL_MEMORY, IDC_STAT_TITLE_MEMORY, 104, 89, 104,
       {IDC_LABEL_MEMORYUSAGEMAX, IDC_LABEL_MEMORYUSAGEAVERAGE, IDC_LABEL_MEMORYUSAGEMIN}},
      {IDC_STAT_PANEL_COUNTER, IDC_STAT_TITLE_COUNTER, 200, 73, 104, {IDC_LABEL_SAMPLES, IDC_LABEL_STATRATE, 0}},
      {IDC_STAT_PANEL_TIME, IDC_STAT_TITLE_TIME, 280, 73, 72, {IDC_LABEL_TIMERUNING, IDC_LABEL_TIMESTARTED, 0}},
  };
  for (const Panel& p : panels) {
    Place(p.frame, 8, p.top - 6, 225, p.height + 6);  // the frame's top edge sits mid-caption
    Place(p.title, 10, p.top + 6, 221, 16);
    for (int row = 0; row < 3 && p.values[row]; ++row) {
      const int y = p.top + 26 + row * 18;
      HWND value = Item(p.values[row]);
      // The caption is the static just before its value in the template.
      ::SetWindowPos(::GetWindow(value, GW_HWNDPREV), nullptr, Px(16), Px(y), Px(p.valueX - 18), Px(16),
                     SWP_NOZORDER | SWP_NOACTIVATE);
      Place(p.values[row], p.valueX, y, 225 - p.valueX, 16);
    }
  }
  Place(IDC_SPEEDBUTTON_RESET, 8, 360, 145, 22);
  Place(IDCANCEL, 158, 360, 75, 22);
  // Beside the panels: the busiest process and the list of the last peaks.
  Place(IDC_STAT_PANEL_PEAKS, 241, 2, 452, 351);
  Place(IDC_STAT_TITLE_PEAKS, 243, 14, 448, 16);
  Place(IDC_STAT_CAPTION_TOP, 249, 34, 86, 16);
  Place(IDC_LABEL_TOPPROCESS, 337, 34, 350, 16);
  Place(IDC_LIST_PEAKS, 249, 56, 436, 290);
  HWND list = Item(IDC_LIST_PEAKS);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  // The first three columns as wide as their widest text in the list's own font, at any
  // DPI; the busiest process takes the rest.
  // Durations up to 99:59:59.
  const std::wstring longestDuration =
      Widen(FormatPeakDuration(359999)) + L" " + ResString(IDS_STAT_PEAK_RUNNING, L"(running)");
  const int widest[] = {WidestStartWidth(list), ListView_GetStringWidth(list, longestDuration.c_str()),
                        ListView_GetStringWidth(list, Percent(100).c_str())};
  const UINT captions[] = {IDS_STAT_PEAK_START, IDS_STAT_PEAK_DURATION, IDS_STAT_PEAK_HIGHEST,
                           IDS_STAT_PEAK_PROCESS};
  const wchar_t* fallbacks[] = {L"Started", L"Duration", L"Highest", L"Busiest process"};
  RECT client{};
  ::GetClientRect(list, &client);
  int left = client.right - ::GetSystemMetrics(SM_CXVSCROLL);
  for (int i = 0; i < 4; ++i) {
    std::wstring caption = ResString(captions[i], fallbacks[i]);
    int width = ListView_GetStringWidth(list, caption.c_str());
    if (i < 3) width = std::max(width, widest[i]);
    width += Px(14);  // the list's margins around a cell's text
    if (i == 3) width = std::max(width, left);
    left -= width;
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = caption.data();
    column.cx = width;
    ListView_InsertColumn(list, i, &column);
  }

  titleFont_ = SetBoldFont({IDC_STAT_TITLE_CPU, IDC_STAT_TITLE_MEMORY, IDC_STAT_TITLE_COUNTER,
                            IDC_STAT_TITLE_TIME, IDC_STAT_TITLE_PEAKS});
  // The reset button's small picture: the program's icon.
  resetIcon_.reset(static_cast<HICON>(::LoadImageW(Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, Px(16), Px(16), 0)));
  if (resetIcon_)
    ::SendMessageW(Item(IDC_SPEEDBUTTON_RESET), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(resetIcon_.get()));
}

void TForm_Statistics::SetTimerEnabled(bool on) {
  if (on == timerOn_) return;
  timerOn_ = on;
  if (on) {
    ::SetTimer(Handle(), kTimerId, kTimerInterval, nullptr);
  } else {
    ::KillTimer(Handle(), kTimerId);
  }
}

void TForm_Statistics::OnShow() {
  host_.WatchProcesses(true);  // the busiest process is read while this window shows
  Refresh();
  SetTimerEnabled(true);
}

void TForm_Statistics::OnHide() {
  SetTimerEnabled(false);
  host_.WatchProcesses(false);
}

void TForm_Statistics::RefreshProcesses() {
  const TopProcess top = host_.ReadTopProcess();
  const std::wstring topText =
      top.Known() ? top.Name + L" " + std::to_wstring(std::lround(top.Share)) + L" %"
                  : ResString(IDS_STAT_TOP_NONE, L"--");
  if (WindowTextOf(Item(IDC_LABEL_TOPPROCESS)) != topText)
    ::SetWindowTextW(Item(IDC_LABEL_TOPPROCESS), topText.c_str());

  std::vector<std::wstring> rows;
  std::vector<std::array<std::wstring, 4>> cells;
  for (const LoadPeak& peak : host_.ReadPeaks()) {
    std::array<std::wstring, 4> c;
    c[0] = UserDateTime(peak.Start);
    const auto secs = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(peak.Duration).count());
    c[1] = Widen(FormatPeakDuration(secs));
    if (peak.Running) c[1] += L" " + ResString(IDS_STAT_PEAK_RUNNING, L"(running)");
    c[2] = Percent(peak.Highest);
    c[3] = peak.Process.Known()
               ? peak.Process.Name + L" " + std::to_wstring(std::lround(peak.Process.Share)) + L" %"
               : std::wstring();
    rows.push_back(c[0] + L"\t" + c[1] + L"\t" + c[2] + L"\t" + c[3]);
    cells.push_back(std::move(c));
  }
  if (rows == peakRows_) return;
  HWND list = Item(IDC_LIST_PEAKS);
  ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  const int count = static_cast<int>(cells.size());
  while (ListView_GetItemCount(list) > count) ListView_DeleteItem(list, ListView_GetItemCount(list) - 1);
  for (int i = 0; i < count; ++i) {
    if (i < static_cast<int>(peakRows_.size()) && peakRows_[i] == rows[i]) continue;
    if (i >= ListView_GetItemCount(list)) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      item.pszText = cells[i][0].data();
      ListView_InsertItem(list, &item);
    }
    for (int c = 0; c < 4; ++c) ListView_SetItemText(list, i, c, cells[i][c].data());
  }
  ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list, nullptr, FALSE);
  peakRows_ = std::move(rows);
}

void TForm_Statistics::Refresh() {
  StatisticsFigures figures;
  const bool known = host_.ReadStatistics(figures);
  // The panel names the measure its loads are counted in.
  const std::wstring title = figures.UtilityMeasure ? ResString(IDS_STAT_LOAD_UTILITY, L"Load (utility)")
                                                    : ResString(IDS_STAT_LOAD_TIME, L"Load (time)");
  if (known && WindowTextOf(Item(IDC_STAT_TITLE_CPU)) != title)
    ::SetWindowTextW(Item(IDC_STAT_TITLE_CPU), title.c_str());
  const StatisticsTexts t = known
                                ? FormatStatistics(figures, ::GetTickCount(), ShortMonthNames(), Words())
                                : UnknownStatistics();
  const std::pair<int, const std::string*> rows[] = {
      {IDC_LABEL_CPUUSAGEMAX, &t.CpuMax},       {IDC_LABEL_CPUUSAGEAVERAGE, &t.CpuAverage},
      {IDC_LABEL_CPUUSAGEMIN, &t.CpuMin},       {IDC_LABEL_MEMORYUSAGEMAX, &t.MemoryMax},
      {IDC_LABEL_MEMORYUSAGEAVERAGE, &t.MemoryAverage}, {IDC_LABEL_MEMORYUSAGEMIN, &t.MemoryMin},
      {IDC_LABEL_SAMPLES, &t.Samples},          {IDC_LABEL_STATRATE, &t.Rate},
      {IDC_LABEL_TIMERUNING, &t.TimeRunning},   {IDC_LABEL_TIMESTARTED, &t.TimeStarted},
  };
  for (const auto& [id, text] : rows) {
    const std::wstring wide = Widen(*text);
    // Unchanged labels are left alone so that they do not flicker each second.
    if (WindowTextOf(Item(id)) != wide) ::SetWindowTextW(Item(id), wide.c_str());
  }
  RefreshProcesses();
}

void TForm_Statistics::SpeedButton_ResetClick() {
  StatisticsFigures probe;
  if (!host_.ReadStatistics(probe)) return;  // no monitor: nothing to reset
  SetTimerEnabled(false);
  host_.ResetStatistics();
  Refresh();
  SetTimerEnabled(true);
}

bool TForm_Statistics::OnMessage(UINT msg, WPARAM wParam, LPARAM, INT_PTR&) {
  switch (msg) {
    case WM_TIMER:
      if (wParam == kTimerId) Refresh();
      return true;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_SPEEDBUTTON_RESET && HIWORD(wParam) == BN_CLICKED) {
        SpeedButton_ResetClick();
        return true;
      }
      return false;
    default:
      return false;
  }
}
