// The widget's history of samples and its Save as CSV: the common Save dialog, then the
// file written whole beside its final name and renamed over it.
#include "ui/MainForm_win.h"

#include <commdlg.h>

#include <algorithm>

#include "app/uConfig.h"
#include "app/uFiles.h"
#include "base/uDialogs_win.h"
#include "base/uFillText.h"
#include "base/uResStrings_win.h"
#include "sampling/uThreads.h"
#include "ui/ui_res.h"

namespace {

// A moment as the user's local time, with its offset from UTC.
HistoryTime LocalTime(std::chrono::system_clock::time_point when) {
  const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
                         when.time_since_epoch())
                         .count() +
                     116'444'736'000'000'000LL;  // 1601 to 1970 in 100-ns units
  FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32)};
  FILETIME local{};
  ::FileTimeToLocalFileTime(&utc, &local);
  SYSTEMTIME t{};
  ::FileTimeToSystemTime(&local, &t);
  const std::int64_t bias =
      ((static_cast<std::int64_t>(local.dwHighDateTime) << 32 | local.dwLowDateTime) - ticks) / 600'000'000;
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, static_cast<int>(bias)};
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

  // Whole or not at all: the file appears under its name only once all of it is written.
  const std::wstring temporary = path + L".tmp";
  DWORD error = 0;
  if (!WriteFileBytes(temporary, csv)) {
    error = ::GetLastError();
    RemoveFile(temporary);
  } else if (!RenameFile(temporary, path)) {
    error = ::GetLastError();
    RemoveFile(temporary);
  } else {
    return;
  }
  if (error == 0) error = ERROR_WRITE_FAULT;
  const std::wstring text = FillText(ResString(IDS_HISTORY_SAVE_FAILED, L"The history could not be saved to\r\r%s\r\r%s"),
                                     {path, SystemMessageText(error)});
  MessageDlg(text, TMsgDlgType::Error, mbOK, Window());
}
