// The lifecycle of the real program seen from outside: the settings file it leaves, the
// command-line actions and their dialogs, the Run value, the exit code.
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <atomic>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ui/uColorThemes.h"
#include "tests/e2e/E2E.h"

using namespace e2e;

namespace {

constexpr wchar_t kRunValue[] = L"Zembra";

struct TLine {
  std::wstring section, key, value;
};

// The entries of an INI text as (section, key, value), in file order.
std::vector<TLine> Entries(const std::wstring& text) {
  std::vector<TLine> out;
  std::wistringstream in(text);
  std::wstring line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == L'[') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t eq = line.find(L'=');
    out.push_back({section, line.substr(0, eq), eq == std::wstring::npos ? L"" : line.substr(eq + 1)});
  }
  return out;
}

// What a file written from the defaults holds, in the order of writing. Its theme is
// System, which the test prefix's app mode (none stored: light) makes the Light colours.
const std::vector<TLine>& DefaultEntries() {
  static const std::vector<TLine> kEntries = [] {
    std::vector<TLine> entries = {
      {L"General", L"FirstLaunch", L"1"},           {L"General", L"AlwaysOnTop", L"1"},
      {L"General", L"Rate", L"500"},                {L"General", L"GraphLength", L"80"},
      {L"General", L"AlphaBlend", L"1"},            {L"General", L"AlphaBlendValue", L"200"},
      {L"General", L"Transparency", L"1"},          {L"General", L"ThickerGraph", L"1"},
      {L"General", L"LockForm", L"0"},              {L"General", L"UpdateSpeed", L"1"},
      {L"General", L"DisplayMemory", L"1"},         {L"General", L"MemoryAsPercentage", L"1"},
      {L"General", L"HideBarGraph", L"0"},          {L"General", L"NumericTrayIcons", L"0"},
      {L"General", L"HideTrayWhenVisible", L"0"},   {L"General", L"AutoHideControls", L"1"},
      {L"General", L"ShowFreeMemory", L"0"},        {L"General", L"UsePhysicalMemory", L"1"},
      {L"General", L"DisplayEachCPU", L"0"},        {L"General", L"AppTrayMode", L"0"},
      {L"General", L"AppModeHotkey", L"122"},       {L"General", L"AppModeHotkeyModifiers", L"3"},
      {L"General", L"PeakThreshold", L"90"},         {L"General", L"LoadMeasure", L"Utility"},
      {L"Location", L"PosX", L"0"},                 {L"Location", L"PosY", L"0"},
      {L"Location", L"PosWidth", L"250"},           {L"Location", L"PosHeight", L"105"},
      {L"Colors", L"BackgroundColor", L"16777215"}, {L"Colors", L"GraphCPUColor1", L"8388608"},
      {L"Colors", L"GraphCPUColor2", L"8388608"},   {L"Colors", L"GraphCPUColor3", L"8388608"},
      {L"Colors", L"GraphCPUColor4", L"8388608"},   {L"Colors", L"GraphMemoryColor", L"15780518"},
      {L"Colors", L"BarColor", L"8388608"},         {L"Colors", L"TextColor", L"0"},
      {L"Colors", L"Theme", L"System"},
    };
    TConfig light;
    ApplyThemeColors(light, TColorTheme::Light, true);
    const std::pair<const wchar_t*, std::int32_t> colours[] = {
        {L"BackgroundColor", light.BackgroundColor}, {L"GraphCPUColor1", light.GraphCPUColor1},
        {L"GraphCPUColor2", light.GraphCPUColor2},   {L"GraphCPUColor3", light.GraphCPUColor3},
        {L"GraphCPUColor4", light.GraphCPUColor4},   {L"GraphMemoryColor", light.GraphMemoryColor},
        {L"BarColor", light.BarColor},               {L"TextColor", light.TextColor}};
    for (TLine& e : entries)
      for (const auto& [key, value] : colours)
        if (e.key == key) e.value = std::to_wstring(value);
    return entries;
  }();
  return kEntries;
}

// The window was shown, so FirstLaunch is cleared; its first show places the window
// (centred), so the position is whatever the screen gave.
bool ChangedByTheRun(const std::wstring& key) {
  return key == L"FirstLaunch" || key == L"PosX" || key == L"PosY";
}

std::optional<std::wstring> RunValue() {
  wchar_t buf[1024];
  DWORD size = sizeof buf;
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, kRunKey, kRunValue, RRF_RT_REG_SZ, nullptr, buf, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(buf);
}

void SetRunValue(const std::wstring& text) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

void DeleteRunValue() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    ::RegDeleteValueW(key, kRunValue);
    ::RegCloseKey(key);
  }
}

// Puts the Run value back as the test found it.
class RunValueGuard {
 public:
  RunValueGuard() : saved_(RunValue()) {}
  ~RunValueGuard() {
    if (saved_) SetRunValue(*saved_);
    else DeleteRunValue();
  }

 private:
  std::optional<std::wstring> saved_;
};

// A DWORD value under HKLM, put back as the test found it.
class DwordGuard {
 public:
  DwordGuard(std::wstring key, std::wstring name) : key_(std::move(key)), name_(std::move(name)) {
    HKEY k = nullptr;
    keyExisted_ = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS;
    if (k) ::RegCloseKey(k);
    saved_ = Get();
  }
  ~DwordGuard() {
    if (!keyExisted_) {
      ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, key_.c_str());
    } else if (saved_) {
      Set(*saved_);
    } else {
      HKEY k = nullptr;
      if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS) {
        ::RegDeleteValueW(k, name_.c_str());
        ::RegCloseKey(k);
      }
    }
  }
  std::optional<DWORD> Get() const {
    DWORD n = 0, size = sizeof n;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, key_.c_str(), name_.c_str(), RRF_RT_REG_DWORD, nullptr, &n,
                       &size) != ERROR_SUCCESS)
      return std::nullopt;
    return n;
  }
  void Set(DWORD n) const {
    HKEY k = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                                nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExW(k, name_.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n);
    ::RegCloseKey(k);
  }

 private:
  std::wstring key_, name_;
  bool keyExisted_ = false;
  std::optional<DWORD> saved_;
};

// Counts how often the settings file is (re)written in a folder: each save makes a new
// temporary file beside it.
class SaveCounter {
 public:
  explicit SaveCounter(const std::wstring& dir)
      : dir_(::CreateFileW(dir.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {
    thread_ = std::thread([this] { Watch(); });
  }
  ~SaveCounter() { Stop(); }
  int Stop() {
    if (thread_.joinable()) {
      stop_ = true;
      // Wake the watcher with a change of our own.
      const std::wstring poke = PokePath();
      ::CloseHandle(::CreateFileW(poke.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
      thread_.join();
      ::DeleteFileW(poke.c_str());
      ::CloseHandle(dir_);
    }
    return saves_;
  }
  bool ok() const { return dir_ != INVALID_HANDLE_VALUE; }

 private:
  std::wstring PokePath() const {
    wchar_t path[MAX_PATH] = {};
    ::GetFinalPathNameByHandleW(dir_, path, MAX_PATH, 0);
    std::wstring p = path;
    if (p.rfind(L"\\\\?\\", 0) == 0) p = p.substr(4);
    return p + L"\\poke.txt";
  }
  void Watch() {
    alignas(DWORD) BYTE buf[16384];
    while (!stop_) {
      DWORD got = 0;
      if (!::ReadDirectoryChangesW(dir_, buf, sizeof buf, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, &got, nullptr,
                                   nullptr))
        return;
      for (DWORD at = 0; got && at < got;) {
        const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buf + at);
        const std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
        if (info->Action == FILE_ACTION_ADDED && name == L"Zembra.ini.tmp") ++saves_;
        if (!info->NextEntryOffset) break;
        at += info->NextEntryOffset;
      }
    }
  }

  HANDLE dir_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> saves_{0};
};

void CloseAndExpectCleanExit(ZembraProcess& z) {
  HWND main = z.MainWindow();
  ASSERT_NE(main, nullptr);
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(z.WaitExit(), 0);
}

TEST(LifecycleE2E, WithoutSettingsFileCloseWritesEveryEntryOnce) {
  ScratchDir dir("LifecycleDefaults");
  ZembraProcess z;
  ASSERT_TRUE(z.Start(dir.exe()));
  ASSERT_NE(z.MainWindow(), nullptr);
  SaveCounter counter(dir.path());
  ASSERT_TRUE(counter.ok());
  CloseAndExpectCleanExit(z);
  ::Sleep(200);
  EXPECT_EQ(counter.Stop(), 1);

  const std::wstring text = ReadText(dir.ini());
  EXPECT_EQ(text.rfind(L"[General]\r\n", 0), 0u) << text;
  EXPECT_NE(text.find(L"\r\n\r\n[Location]\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"\r\n\r\n[Colors]\r\n"), std::wstring::npos);
  const std::vector<TLine> got = Entries(text);
  const std::vector<TLine>& want = DefaultEntries();
  ASSERT_EQ(got.size(), want.size()) << text;
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].key);
    EXPECT_EQ(got[i].section, want[i].section);
    EXPECT_EQ(got[i].key, want[i].key);
    if (want[i].key == L"FirstLaunch") {
      EXPECT_EQ(got[i].value, L"0");
    } else if (!ChangedByTheRun(want[i].key)) {
      EXPECT_EQ(got[i].value, want[i].value);
    }
  }
}

TEST(LifecycleE2E, HandEditedFileChangesOnlyItsValuesAndKeepsTheUnknown) {
  ScratchDir dir("LifecycleHandEdited");
  WriteText(dir.ini(),
            "; written by hand\r\n"
            "[general]\r\n"
            "  Rate = 1000\r\n"
            "AlphaBlendValue=300\r\n"
            "DisplayMemory=2\r\n"
            "MyOwnKey=stays\r\n"
            "\r\n"
            "[Plugins]\r\n"
            "; about plugins\r\n"
            "Path=C:\\x y\r\n");
  ZembraProcess z;
  ASSERT_TRUE(z.Start(dir.exe()));
  CloseAndExpectCleanExit(z);

  const std::wstring text = ReadText(dir.ini());
  EXPECT_EQ(text.find(L';'), std::wstring::npos) << text;
  EXPECT_EQ(text.rfind(L"[general]\r\nRate=1000\r\nAlphaBlendValue=44\r\nDisplayMemory=1\r\nMyOwnKey=stays\r\n", 0), 0u)
      << text;
  EXPECT_NE(text.find(L"[Plugins]\r\nPath=C:\\x y\r\n\r\n"), std::wstring::npos) << text;
  // Everything else as the defaults.
  for (const TLine& line : Entries(text)) {
    if (line.key == L"Rate" || line.key == L"AlphaBlendValue" || line.key == L"MyOwnKey" ||
        line.key == L"Path" || ChangedByTheRun(line.key))
      continue;
    SCOPED_TRACE(line.key);
    bool known = false;
    for (const TLine& d : DefaultEntries()) {
      if (d.key != line.key) continue;
      known = true;
      EXPECT_EQ(line.value, d.value);
    }
    EXPECT_TRUE(known);
  }
  EXPECT_EQ(Entries(text).size(), DefaultEntries().size() + 2);  // with the two unknown entries
}

TEST(LifecycleE2E, TrayModeStartsWithoutTheWindowShown) {
  ScratchDir dir("LifecycleTrayMode");
  WriteText(dir.ini(), "[General]\r\nAppTrayMode=1\r\n");
  ZembraProcess z;
  ASSERT_TRUE(z.Start(dir.exe()));
  HWND main = z.MainWindow();
  ASSERT_NE(main, nullptr);
  ::Sleep(500);
  EXPECT_FALSE(::IsWindowVisible(main));
  CloseAndExpectCleanExit(z);
  EXPECT_NE(ReadText(dir.ini()).find(L"\r\nAppTrayMode=1\r\n"), std::wstring::npos);
}

TEST(LifecycleE2E, InstallAskedAndAnsweredWritesTheQuotedPathOnlyOnYes) {
  RunValueGuard guard;
  for (const wchar_t* answer : {L"No", L"Yes"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(answer)));
    DeleteRunValue();
    ScratchDir dir("LifecycleInstall");
    ZembraProcess z;
    ASSERT_TRUE(z.Start(dir.exe(), L"/install"));
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (dialog = FindDialog(z.pid(), L"when Windows starts")) != nullptr; }));
    EXPECT_EQ(WindowText(dialog), L"Confirm");
    EXPECT_NE(DialogText(dialog).find(L"Run Zembra when Windows starts?"), std::wstring::npos);
    EXPECT_TRUE(WindowsOfProcess(z.pid(), L"TForm_Main").empty());
    ASSERT_TRUE(ClickDialogButton(dialog, answer));
    EXPECT_EQ(z.WaitExit(), 0);
    if (std::wstring(answer) == L"Yes") {
      EXPECT_EQ(RunValue(), L"\"" + dir.exe() + L"\"");
    } else {
      EXPECT_EQ(RunValue(), std::nullopt);
    }
    EXPECT_FALSE(FileExists(dir.ini()));
  }
}

TEST(LifecycleE2E, RefusedInstallIsReportedAndEndsWithAFailureCode) {
  RunValueGuard guard;
  DeleteRunValue();
  RunKeyWritesDenied deny;
  ScratchDir dir("LifecycleInstallRefused");
  ZembraProcess z;
  ASSERT_TRUE(z.Start(dir.exe(), L"/install"));
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (dialog = FindDialog(z.pid(), L"when Windows starts")) != nullptr; }));
  ASSERT_TRUE(ClickDialogButton(dialog, L"Yes"));
  HWND error = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (error = FindDialog(z.pid(), L"Failed to create key")) != nullptr; }));
  EXPECT_EQ(WindowText(error), L"Error");
  EXPECT_NE(DialogText(error).find(std::wstring(L"Failed to create key ") + kRunKey), std::wstring::npos);
  ASSERT_TRUE(ClickDialogButton(error, L"OK"));
  EXPECT_EQ(z.WaitExit(), 1);
  EXPECT_EQ(RunValue(), std::nullopt);
  EXPECT_FALSE(FileExists(dir.ini()));
}

TEST(LifecycleE2E, DisabledPerformanceCountersAreOfferedAtStart) {
  const wchar_t kValue[] = L"Disable Performance Counters";
  DwordGuard global(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Perflib", kValue);
  DwordGuard perfOs(L"SYSTEM\\CurrentControlSet\\Services\\PerfOS\\Performance", kValue);
  for (const wchar_t* answer : {L"No", L"Yes"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(answer)));
    global.Set(0);
    perfOs.Set(1);
    ScratchDir dir("LifecyclePerfCounters");
    ZembraProcess z;
    ASSERT_TRUE(z.Start(dir.exe()));
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (dialog = FindDialog(z.pid(), L"Performance counters")) != nullptr; }));
    EXPECT_EQ(WindowText(dialog), L"Warning");
    EXPECT_NE(DialogText(dialog).find(L"Try to enable performance counters?"), std::wstring::npos);
    ASSERT_TRUE(ClickDialogButton(dialog, answer));
    const bool yes = std::wstring(answer) == L"Yes";
    EXPECT_TRUE(WaitUntil([&] { return perfOs.Get() == (yes ? 0u : 1u); }, 5s));
    EXPECT_EQ(global.Get(), 0u);
    CloseAndExpectCleanExit(z);
  }
}

// A close that arrives while a start-up question is open (the question's message loop
// takes it) ends the widget cleanly once the question is answered.
TEST(LifecycleE2E, CloseDuringTheStartUpQuestionEndsCleanly) {
  const wchar_t kValue[] = L"Disable Performance Counters";
  DwordGuard global(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Perflib", kValue);
  DwordGuard perfOs(L"SYSTEM\\CurrentControlSet\\Services\\PerfOS\\Performance", kValue);
  global.Set(0);
  perfOs.Set(1);
  ScratchDir dir("LifecycleCloseAtStart");
  ZembraProcess z;
  ASSERT_TRUE(z.Start(dir.exe()));
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (dialog = FindDialog(z.pid(), L"Performance counters")) != nullptr; }));
  const auto widgets = WindowsOfProcess(z.pid(), L"TForm_Main");
  ASSERT_EQ(widgets.size(), 1u);
  ::PostMessageW(widgets.front(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(ClickDialogButton(dialog, L"No"));
  EXPECT_EQ(z.WaitExit(), 0);
  EXPECT_TRUE(FileExists(dir.ini()));
}

TEST(LifecycleE2E, UninstallRemovesTheRunValueAndWarnsOnlyWhenAnotherInstanceRuns) {
  RunValueGuard guard;
  ScratchDir dir("LifecycleUninstall");
  SetRunValue(L"\"" + dir.exe() + L"\"");
  {
    ZembraProcess alone;
    ASSERT_TRUE(alone.Start(dir.exe(), L"/uninstall"));
    EXPECT_EQ(alone.WaitExit(), 0);  // no dialog holds it up
    EXPECT_EQ(RunValue(), std::nullopt);
  }

  SetRunValue(L"\"" + dir.exe() + L"\"");
  ZembraProcess running;
  ASSERT_TRUE(running.Start(dir.exe()));
  ASSERT_NE(running.MainWindow(), nullptr);
  ZembraProcess z;
  ASSERT_TRUE(z.Start(dir.exe(), L"/uninstall"));
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (dialog = FindDialog(z.pid(), L"currently running")) != nullptr; }));
  EXPECT_EQ(WindowText(dialog), L"Warning");
  EXPECT_NE(DialogText(dialog).find(L"It seems that Zembra is currently running."), std::wstring::npos);
  EXPECT_NE(DialogText(dialog).find(L"Please close it, before continuing..."), std::wstring::npos);
  EXPECT_EQ(RunValue(), std::nullopt);
  EXPECT_TRUE(WindowsOfProcess(z.pid(), L"TForm_Main").empty());
  ASSERT_TRUE(ClickDialogButton(dialog, L"OK"));
  EXPECT_EQ(z.WaitExit(), 0);
  EXPECT_FALSE(FileExists(dir.ini()));  // neither action saves; the running one has not closed yet
  CloseAndExpectCleanExit(running);
}

TEST(LifecycleE2E, OtherSpellingsOfTheActionsStartTheProgram) {
  for (const wchar_t* args : {L"/INSTALL", L"-install", L"x /install", L"/Uninstall"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(args)));
    ScratchDir dir("LifecycleSpellings");
    ZembraProcess z;
    ASSERT_TRUE(z.Start(dir.exe(), args));
    ASSERT_NE(z.MainWindow(), nullptr);
    EXPECT_EQ(FindDialog(z.pid()), nullptr);
    CloseAndExpectCleanExit(z);
    EXPECT_TRUE(FileExists(dir.ini()));
  }
}

// Two instances on one settings file would overwrite each other's changes: a second
// start brings the running widget to the front (out of the tray) and ends. An instance on
// another file starts with its own window.
TEST(LifecycleE2E, SecondStartOnTheSameSettingsFileShowsTheFirstAndEnds) {
  ScratchDir dir("LifecycleSecond");
  WriteText(dir.ini(), "[General]\r\nFirstLaunch=0\r\nAppTrayMode=1\r\n");
  ZembraProcess first, second;
  ASSERT_TRUE(first.Start(dir.exe()));
  HWND firstMain = first.MainWindow();
  ASSERT_NE(firstMain, nullptr);
  EXPECT_FALSE(::IsWindowVisible(firstMain));
  ASSERT_TRUE(second.Start(dir.exe()));
  EXPECT_EQ(second.WaitExit(), 0);
  EXPECT_TRUE(WindowsOfProcess(second.pid(), L"TForm_Main").empty());
  EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(firstMain) != FALSE; }));
  EXPECT_TRUE(first.Running());

  ScratchDir other("LifecycleSecondOther");
  ZembraProcess elsewhere;
  ASSERT_TRUE(elsewhere.Start(other.exe()));
  HWND otherMain = elsewhere.MainWindow();
  ASSERT_NE(otherMain, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(otherMain) != FALSE; }));
  CloseAndExpectCleanExit(elsewhere);
  CloseAndExpectCleanExit(first);
  EXPECT_NE(ReadText(dir.ini()).find(L"\r\nAppTrayMode=0\r\n"), std::wstring::npos);
}

}  // namespace
