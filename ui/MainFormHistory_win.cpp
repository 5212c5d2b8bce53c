// The widget's history of samples and its Save as CSV: the common Save dialog, then the
// file written whole beside its final name and renamed over it.
#include "ui/MainForm_win.h"

#include <commdlg.h>

#include <algorithm>

#include "app/uConfig.h"
#include "base/uDialogs_win.h"
#include "base/uFillText.h"
#include "base/uLocalTime_win.h"
#include "base/uResStrings_win.h"
#include "sampling/uThreads.h"
#include "ui/uHistoryCsv_win.h"
#include "ui/ui_res.h"

namespace {

// A moment as the user's local time, with its offset from UTC.
HistoryTime LocalTime(std::chrono::system_clock::time_point when) {
  LocalMoment m;
  if (!ToLocalMoment(when, m)) return {};
  const SYSTEMTIME& t = m.Time;
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, m.UtcOffsetMinutes};
}

}  // namespace

void TForm_Main::AddHistoryRow(const ResourceSample& s) {
  history_.SetCapacity(static_cast<std::size_t>(std::max<int>(Config.GraphLength, 1)));
  HistoryRow row;
  row.When = std::chrono::system_clock::now();
  row.TotalLoad = s.CpuLoad;
  if (Config.DisplayEachCPU && s.ProcessorCount > 1) {
    const std::size_t shown = std::min<std::size_t>(s.ProcessorLoads.size(), TStripChart::kSeriesCount - 1);
    row.Processors.assign(s.ProcessorLoads.begin(), s.ProcessorLoads.begin() + shown);
  }
  row.MemoryLoad = Config.DisplayMemory ? s.MemoryLoad : -1;
  row.ClockMhz = cpuSpeedMhz_;
  const TopProcess top = processWatch_.Latest();
  if (top.Known()) row.TopProcess = Narrow(top.Name);
  history_.Add(std::move(row));
}

void TForm_Main::SaveHistoryAsCsv() {
  std::deque<HistoryRow> rows = history_.Rows();  // the samples as they are now
  for (HistoryRow& row : rows) row.Time = LocalTime(row.When);
  std::size_t processors = 0;
  for (const HistoryRow& row : rows) processors = std::max(processors, row.Processors.size());
  std::vector<std::string> names;
  const std::wstring pattern = ResString(IDS_HISTORY_CPU, L"CPU %d");
  for (std::size_t i = 0; i < processors; ++i) names.push_back(Narrow(FillText(pattern, {std::to_wstring(i + 1)})));
  const std::string csv = HistoryCsv(rows, names);

  std::wstring file = Widen(HistoryFileName(LocalTime(std::chrono::system_clock::now())));
  file.resize(std::max<std::size_t>(file.size() + 1, MAX_PATH * 4), L'\0');
  std::wstring filter = ResString(IDS_HISTORY_FILTER, L"CSV files (*.csv)|*.csv|All files (*.*)|*.*|");
  std::replace(filter.begin(), filter.end(), L'|', L'\0');
  filter.push_back(L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Window();
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrDefExt = L"csv";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_HIDEREADONLY;
  if (!::GetSaveFileNameW(&dialog)) return;  // cancelled
  const std::wstring path = file.c_str();

  const DWORD error = WriteHistoryFile(path, csv);
  if (error != 0) MessageDlg(HistorySaveFailedText(path, error), TMsgDlgType::Error, mbOK, Window());
}
