// Start-up pieces and the standard dialog on the real system.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "app/uConfig.h"
#include "base/uDialogs_win.h"
#include "app/uModules_win.h"
#include "app/uStartup_win.h"

namespace {

TEST(Startup, OnlyAnExactFirstArgumentIsAnAction) {
  struct Case {
    const wchar_t* commandLine;
    TCommandLineAction action;
  };
  const Case cases[] = {
      {L"Zembra.exe /install", TCommandLineAction::Install},
      {L"\"C:\\Program Files\\Zembra\\Zembra.exe\" /uninstall", TCommandLineAction::Uninstall},
      {L"Zembra.exe /install /uninstall", TCommandLineAction::Install},
      {L"Zembra.exe \"/uninstall\" more", TCommandLineAction::Uninstall},
      {L"Zembra.exe", TCommandLineAction::None},
      {L"Zembra.exe /INSTALL", TCommandLineAction::None},
      {L"Zembra.exe -install", TCommandLineAction::None},
      {L"Zembra.exe /Uninstall", TCommandLineAction::None},
      {L"Zembra.exe /install2", TCommandLineAction::None},
      {L"Zembra.exe x /install", TCommandLineAction::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.commandLine)));
    EXPECT_EQ(CommandLineAction(c.commandLine), c.action);
  }
}

TEST(Startup, SettingsFileLivesBesideTheExecutable) {
  InitConfigFileName();
  const std::wstring exe = ExecutablePath();
  ASSERT_GT(exe.size(), 4u);
  EXPECT_EQ(ConfigFileName, exe.substr(0, exe.size() - 4) + L".ini");
  ConfigFileName.clear();
}

TEST(Startup, InstanceMarkerIsSeenByTheNextCheck) {
  const std::wstring name = L"Zembra marker test " + std::to_wstring(::GetCurrentProcessId());
  EXPECT_FALSE(CheckInstanceMarker(name.c_str()));
  EXPECT_TRUE(CheckInstanceMarker(name.c_str()));
}

// One mark per settings file: every spelling of its path gives the same name, another
// file another; the second take of a mark fails.
TEST(Startup, SettingsFileMarkerIsOnePerFileWhateverItsSpelling) {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring dir = std::wstring(temp) + L"Zembra marker " + std::to_wstring(::GetCurrentProcessId());
  ::CreateDirectoryW(dir.c_str(), nullptr);
  const std::wstring file = dir + L"\\Zembra.ini";
  std::wstring upper = file;
  ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  const std::wstring name = SettingsFileMarkerName(file);
  for (const std::wstring& spelling : {upper, dir + L"\\.\\sub\\..\\Zembra.ini", dir + L"/Zembra.ini"}) {
    EXPECT_EQ(SettingsFileMarkerName(spelling), name) << testing::PrintToString(spelling);
    EXPECT_EQ(SettingsFileTag(spelling), SettingsFileTag(file));
  }
  EXPECT_NE(SettingsFileMarkerName(dir + L"\\Other.ini"), name);
  EXPECT_TRUE(TakeSettingsFileMarker(file));
  EXPECT_FALSE(TakeSettingsFileMarker(upper));
  ::RemoveDirectoryW(dir.c_str());
}

BOOL CALLBACK FindOwnDialog(HWND h, LPARAM lp) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(h, &pid);
  wchar_t cls[32] = {};
  ::GetClassNameW(h, cls, 32);
  if (pid == ::GetCurrentProcessId() && std::wstring(cls) == L"#32770" && ::IsWindowVisible(h)) {
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
  }
  return TRUE;
}

// The visible message box of this process, once it is there.
HWND WaitForDialog() {
  for (int i = 0; i < 200; ++i) {
    HWND found = nullptr;
    ::EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&found));
    if (found) return found;
    ::Sleep(25);
  }
  return nullptr;
}

// Captions of the buttons (without '&'), and a click on the one named `caption`.
std::wstring ButtonsAndClick(HWND dialog, const std::wstring& caption) {
  std::wstring all;
  HWND target = nullptr;
  for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[32] = {}, text[64] = {};
    ::GetClassNameW(c, cls, 32);
    if (std::wstring(cls) != L"Button" || !::IsWindowVisible(c)) continue;
    ::GetWindowTextW(c, text, 64);
    all += std::wstring(all.empty() ? L"" : L"|") + text;
    std::wstring plain;
    for (const wchar_t* p = text; *p; ++p)
      if (*p != L'&') plain += *p;
    if (plain == caption) target = c;
  }
  if (target)
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(target), BN_CLICKED),
                   reinterpret_cast<LPARAM>(target));
  return all;
}

TEST(MessageDlg, KindsButtonsAndAnswers) {
  struct Case {
    TMsgDlgType type;
    unsigned buttons;
    const wchar_t* caption;
    const wchar_t* shownButtons;
    const wchar_t* click;
    TModalResult answer;
  };
  const Case cases[] = {
      {TMsgDlgType::Confirm, mbYesNoCancel, L"Confirm", L"&Yes|&No|Cancel", L"No", TModalResult::No},
      {TMsgDlgType::Warning, mbYesNoCancel, L"Warning", L"&Yes|&No|Cancel", L"Yes", TModalResult::Yes},
      {TMsgDlgType::Error, mbOK, L"Error", L"OK", L"OK", TModalResult::OK},
      {TMsgDlgType::Information, mbOKCancel, L"Information", L"OK|Cancel", L"Cancel",
       TModalResult::Cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::wstring caption, buttons;
    std::thread clicker([&] {
      HWND dialog = WaitForDialog();
      if (!dialog) return;
      wchar_t text[64] = {};
      ::GetWindowTextW(dialog, text, 64);
      caption = text;
      buttons = ButtonsAndClick(dialog, c.click);
    });
    const TModalResult answer = MessageDlg(L"Question?", c.type, c.buttons);
    clicker.join();
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(buttons, c.shownButtons);
    EXPECT_EQ(answer, c.answer);
  }
}

}  // namespace
