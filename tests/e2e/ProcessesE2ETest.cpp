// What is using the processor, seen from outside the real Zembra.exe: a busy program
// started beside it is named in a load peak's row of the statistics window, the chart's
// history is saved as a CSV file with one row per point, and both are driven by keyboard.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "base/uResStrings_win.h"
#include "tests/e2e/E2E.h"
#include "tests/e2e/SideFormsDriver.h"
#include "tests/e2e/WidgetE2E.h"
#include "ui/forms_res.h"
#include "ui/ui_res.h"

using namespace e2e;

namespace {

// Windows programs that keep a processor busy: Wine's command interpreter counting.
class BusyPrograms {
 public:
  explicit BusyPrograms(int count) {
    for (int i = 0; i < count; ++i) {
      wchar_t cmd[] = L"cmd.exe /c for /L %i in (1,1,2000000000) do rem";
      STARTUPINFOW si{};
      si.cb = sizeof si;
      PROCESS_INFORMATION pi{};
      if (!::CreateProcessW(nullptr, cmd, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                            nullptr, &si, &pi))
        continue;
      ::CloseHandle(pi.hThread);
      processes_.push_back(pi.hProcess);
    }
  }
  ~BusyPrograms() {
    for (HANDLE p : processes_) {
      ::TerminateProcess(p, 0);
      ::WaitForSingleObject(p, 5000);
      ::CloseHandle(p);
    }
  }
  BusyPrograms(const BusyPrograms&) = delete;
  BusyPrograms& operator=(const BusyPrograms&) = delete;
  std::size_t Count() const { return processes_.size(); }

 private:
  std::vector<HANDLE> processes_;
};

int ProcessorCount() {
  SYSTEM_INFO si{};
  ::GetSystemInfo(&si);
  return static_cast<int>(si.dwNumberOfProcessors);
}

// The fields of one CSV line (RFC 4180: quoted fields may hold commas and doubled quotes).
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

BOOL CALLBACK FirstVisibleEdit(HWND child, LPARAM found) {
  wchar_t cls[16] = {};
  ::GetClassNameW(child, cls, 16);
  if (lstrcmpiW(cls, L"Edit") != 0 || !::IsWindowVisible(child)) return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  return FALSE;
}

}  // namespace

// Run also at 144 DPI (Dpi144E2E).
TEST(ProcessesE2E, DpiABusyProgramIsNamedInAPeakWhoseRowFitsTheList) {
  ScratchDir dir("ProcessesPeak");
  WriteText(dir.ini(), "[General]\r\nFirstLaunch=0\r\nRate=250\r\nPeakThreshold=50\r\n");
  ZembraProcess z;
  ASSERT_TRUE(z.Start(dir.exe()));
  HWND main = z.MainWindow();
  ASSERT_NE(main, nullptr);
  ::PostMessageW(main, WM_COMMAND, IDM_STATISTICS, 0);
  HWND stats = WaitWindowTitled(z.pid(), L"Zembra - Statistics");
  ASSERT_NE(stats, nullptr);
  HWND list = ::GetDlgItem(stats, IDC_LIST_PEAKS);
  ASSERT_NE(list, nullptr);
  // Wine has no utility counter: the loads are busy time, and the panel says so.
  EXPECT_TRUE(WaitUntil([&] { return WindowText(::GetDlgItem(stats, IDC_STAT_TITLE_CPU)) == L"Load (time)"; }, 5s));
  {
    // One busy program a processor takes the machine past the threshold.
    BusyPrograms busy(ProcessorCount());
    ASSERT_GT(busy.Count(), 0u);
    EXPECT_TRUE(WaitUntil(
        [&] {
          for (const auto& row : ReadList(list, 4))
            if (row[3].find(L"cmd.exe") != std::wstring::npos) return true;
          return false;
        },
        30s, 250ms))
        << "no peak names the busy program";
    // Each text of the running peak's row fits its column whole, at the screen's DPI.
    const auto rows = ReadList(list, 4);
    ASSERT_FALSE(rows.empty());
    RemoteBuffer remote(list, 512);
    for (int c = 0; c < 4; ++c) {
      const std::wstring& cell = rows.front()[static_cast<std::size_t>(c)];
      ASSERT_TRUE(remote.Write(cell.c_str(), (cell.size() + 1) * sizeof(wchar_t)));
      const auto width = ::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(remote.address()));
      ASSERT_GT(width, 0);
      EXPECT_GE(::SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0), width + AtTestDpi(12))
          << "column " << c << " cuts \"" << Narrow(cell) << "\"";
    }
  }
  // The peak ends once the programs are gone; its row stays and Reset clears it.
  ASSERT_TRUE(WaitUntil([&] {
    const auto rows = ReadList(list, 4);
    return !rows.empty() && rows.front()[1].find(L"running") == std::wstring::npos;
  }, 30s, 250ms));
  ::PostMessageW(stats, WM_COMMAND, MAKEWPARAM(IDC_SPEEDBUTTON_RESET, BN_CLICKED), 0);
  EXPECT_TRUE(WaitUntil([&] { return ReadList(list, 4).empty(); }, 10s));
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(z.WaitExit(), 0);
}

TEST(ProcessesE2E, HistoryIsSavedAsCsvWithOneRowPerPoint) {
  ScratchDir dir("ProcessesCsv");
  // 12 points kept; at 100 ms they are all there after two seconds.
  WriteText(dir.ini(), "[General]\r\nFirstLaunch=0\r\nRate=100\r\nGraphLength=12\r\nDisplayEachCPU=1\r\n");
  ZembraProcess z;
  ASSERT_TRUE(z.Start(dir.exe()));
  HWND main = z.MainWindow();
  ASSERT_NE(main, nullptr);
  std::this_thread::sleep_for(3s);
  ::PostMessageW(main, WM_COMMAND, IDM_SAVE_HISTORY, 0);
  HWND save = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (save = FindDialog(z.pid())) != nullptr; }, 10s));
  // The file name box: the dialog's one visible edit box (inside its combo box).
  HWND name = nullptr;
  ::EnumChildWindows(save, FirstVisibleEdit, reinterpret_cast<LPARAM>(&name));
  ASSERT_NE(name, nullptr);
  const std::wstring path = dir.file(L"history.csv");
  ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  ::PostMessageW(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  ASSERT_TRUE(WaitUntil([&] { return FileExists(path); }, 10s));
  EXPECT_FALSE(FileExists(path + L".tmp"));

  std::wstring wide = ReadText(path);
  std::string text(wide.begin(), wide.end());
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r') << "rows end in CR LF";
    line.pop_back();
    lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 1u + 12u) << "a header and one row per point";
  const auto header = CsvFields(lines[0]);
  EXPECT_EQ(header[0], "Time");
  EXPECT_EQ(header[1], "Total load (%)");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto fields = CsvFields(lines[i]);
    ASSERT_EQ(fields.size(), header.size()) << lines[i];
    EXPECT_EQ(fields[0].size(), 25u) << fields[0];  // 2026-12-25T15:50:51+00:00
    EXPECT_EQ(fields[0][10], 'T');
    const double load = std::stod(fields[1]);
    EXPECT_GE(load, 0.0);
    EXPECT_LE(load, 100.0);
  }
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(z.WaitExit(), 0);
}

TEST(ProcessesE2E, PeakThresholdAndLoadMeasureAreChosenInTheSettingsWindowAndSaved) {
  ScratchDir dir("ProcessesThreshold");
  WriteText(dir.ini(), "[General]\r\nFirstLaunch=0\r\nPeakThreshold=85\r\n");
  ZembraProcess z;
  ASSERT_TRUE(z.Start(dir.exe()));
  HWND main = z.MainWindow();
  ASSERT_NE(main, nullptr);
  ::PostMessageW(main, WM_COMMAND, IDM_SETTINGS, 0);
  HWND settings = WaitWindowTitled(z.pid(), L"Zembra - Settings");
  ASSERT_NE(settings, nullptr);
  HWND combo = ::GetDlgItem(settings, IDC_COMBO_PEAKTHRESHOLD);
  ASSERT_NE(combo, nullptr);
  // The hand-edited 85 is shown in its place among the steps; "Off" is the first entry.
  ASSERT_TRUE(WaitUntil([&] { return ::SendMessageW(combo, CB_GETCOUNT, 0, 0) == 9; }, 5s));
  EXPECT_EQ(::SendMessageW(combo, CB_GETITEMDATA, ::SendMessageW(combo, CB_GETCURSEL, 0, 0), 0), 85);
  ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
  ::SendMessageW(settings, WM_COMMAND, MAKEWPARAM(IDC_COMBO_PEAKTHRESHOLD, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
  // The load measure's drop-down: "Time" chosen is stored as such.
  HWND measure = ::GetDlgItem(settings, IDC_COMBO_LOADMEASURE);
  ASSERT_NE(measure, nullptr);
  EXPECT_EQ(::SendMessageW(measure, CB_GETCOUNT, 0, 0), 2);
  ::SendMessageW(measure, CB_SETCURSEL, 0, 0);
  ::SendMessageW(settings, WM_COMMAND, MAKEWPARAM(IDC_COMBO_LOADMEASURE, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(measure));
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(z.WaitExit(), 0);
  EXPECT_NE(ReadText(dir.ini()).find(L"\r\nPeakThreshold=0\r\n"), std::wstring::npos);
  EXPECT_NE(ReadText(dir.ini()).find(L"\r\nLoadMeasure=Time\r\n"), std::wstring::npos);
}

namespace {

// The control that has the keyboard focus in `window`'s thread.
HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

// Types `text` as characters, as a keyboard would deliver them to the focused control.
void TypeText(const std::wstring& text) {
  std::vector<INPUT> in;
  for (const wchar_t c : text)
    for (const DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT i{};
      i.type = INPUT_KEYBOARD;
      i.ki.wScan = c;
      i.ki.dwFlags = KEYEVENTF_UNICODE | up;
      in.push_back(i);
    }
  ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  std::this_thread::sleep_for(300ms);
}

}  // namespace

// The statistics window and the history's Save by keyboard alone: F5 opens the window,
// Tab reaches each of its controls, its access keys reach the list of peaks and the
// buttons, Escape closes it; Shift+F10 opens the widget's menu, its access key the Save
// dialog, and the typed name with Enter saves the file.
TEST(ProcessesE2E, StatisticsWindowAndHistorySaveByKeyboardAlone) {
  ScratchDir dir("ProcessesKeyboard");
  WriteText(dir.ini(), "[General]\r\nFirstLaunch=0\r\nRate=100\r\nGraphLength=10\r\n");
  ZembraProcess z;
  ASSERT_TRUE(z.Start(dir.exe()));
  HWND main = z.MainWindow();
  ASSERT_NE(main, nullptr);
  HWND stats = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        BringToFront(main);
        PressKey(VK_F5);
        return WaitUntil([&] { return (stats = FindWindowTitled(z.pid(), L"Zembra - Statistics")) != nullptr; }, 2s);
      },
      15s, 100ms));
  ASSERT_TRUE(BringToFront(stats));
  const HWND list = ::GetDlgItem(stats, IDC_LIST_PEAKS), reset = ::GetDlgItem(stats, IDC_SPEEDBUTTON_RESET),
             close = ::GetDlgItem(stats, IDCANCEL);
  // Tab goes round every control that takes the focus.
  std::vector<HWND> reached;
  for (int i = 0; i < 6; ++i) {
    PressKey(VK_TAB);
    WaitUntil([&] { return FocusOf(stats) != nullptr; }, 1s);
    reached.push_back(FocusOf(stats));
  }
  for (HWND control : {list, reset, close})
    EXPECT_NE(std::find(reached.begin(), reached.end(), control), reached.end())
        << "Tab never reaches control " << ::GetDlgCtrlID(control);
  // Alt with the list's access key puts the focus on it, from a button.
  ASSERT_TRUE(BringToFront(stats));
  ::SendMessageW(stats, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(reset), TRUE);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(stats) == reset; }, 2s));
  PressKey('P', {VK_MENU});
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(stats) == list; }, 3s)) << "Alt+P does not reach the peaks";
  EXPECT_TRUE(PressKeyUntil(stats, VK_ESCAPE, [&] { return !::IsWindowVisible(stats); }));

  // The menu from the keyboard, then its item's access key.
  HWND save = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        BringToFront(main);
        PressKey(VK_F10, {VK_SHIFT});
        std::this_thread::sleep_for(300ms);
        PressKey('V');
        return WaitUntil([&] { return (save = FindDialog(z.pid())) != nullptr; }, 3s);
      },
      20s, 100ms));
  const std::wstring path = dir.file(L"keyed.csv");
  ASSERT_TRUE(BringToFront(save));
  // The name box has the focus, its default name selected: typing replaces it.
  PressKey('A', {VK_CONTROL});
  TypeText(path);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return FileExists(path); }, 10s)) << "Enter did not save";
  EXPECT_TRUE(WaitUntil([&] { return FindDialog(z.pid()) == nullptr; }, 5s));
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(z.WaitExit(), 0);
}
