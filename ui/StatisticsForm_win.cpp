#include "ui/StatisticsForm_win.h"

#include <array>
#include <string>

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
}  // namespace

bool TForm_Statistics::Create(HINSTANCE instance) {
  return TSideDialog::Create(instance, host_.Handle(), IDD_STATISTICS);
}

void TForm_Statistics::OnCreate() {
  // 241 x 387 pixels; four panels 225 wide at x 8, captions at x 16, values at x 104
  // (72 in the time panel), the reset button below them.
  SetClientSize(241, 387);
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
  Place(IDC_SPEEDBUTTON_RESET, 8, 360, 110, 22);
  Place(IDCANCEL, 123, 360, 110, 22);

  titleFont_ = SetBoldFont({IDC_STAT_TITLE_CPU, IDC_STAT_TITLE_MEMORY, IDC_STAT_TITLE_COUNTER, IDC_STAT_TITLE_TIME});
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
  Refresh();
  SetTimerEnabled(true);
}

void TForm_Statistics::OnHide() { SetTimerEnabled(false); }

void TForm_Statistics::Refresh() {
  StatisticsFigures figures;
  const StatisticsTexts t = host_.ReadStatistics(figures)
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
