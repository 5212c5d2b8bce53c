// The settings file of the real program across a run: a log-off that is cancelled or
// that closes the program, stored values under which the widget would be of no use, a
// file that cannot be saved, a file in UTF-16, and what a killed save left behind.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/WidgetE2E.h"
#include "ui/ui_res.h"

using namespace e2e;

namespace {

std::string ReadBytes(const std::wstring& path) {
  std::string bytes;
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  char buf[4096];
  DWORD got = 0;
  while (::ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  ::CloseHandle(f);
  return bytes;
}

// The system's message for an error code, without its line break.
std::wstring SystemText(DWORD code) {
  wchar_t buffer[512] = {};
  const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                   buffer, 512, nullptr);
  std::wstring text(buffer, n);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return text;
}

// UTF-16 LE of a wide text.
std::string Utf16Le(const std::wstring& text) {
  std::string out;
  for (const wchar_t c : text) out += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return out;
}

// The restart manager (or an installer) asks the program to close: it saves and ends.
TEST(SettingsFileE2E, SessionEndThatClosesTheProgramSavesAndEnds) {
  ScratchDir dir("SettingsCloseApp");
  WriteText(dir.ini(), WidgetIni({{"LockForm", "0"}}));
  ZembraProcess z;
  HWND main = StartVisible(z, dir);
  ASSERT_NE(main, nullptr);
  ::SendMessageTimeoutW(main, WM_COMMAND, IDM_LOCK_FORM, 0, SMTO_BLOCK, 5000, nullptr);
  ASSERT_TRUE(::SendMessageTimeoutW(main, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP, SMTO_BLOCK, 5000, nullptr));
  EXPECT_EQ(z.WaitExit(), 0);
  EXPECT_EQ(IniValue(ReadText(dir.ini()), "LockForm"), "1");
}

// Another program holds the file open without sharing it when the widget closes: the
// user is told, in one message that names the file and the system's reason, and the
// file stays as it was.
TEST(SettingsFileE2E, FileHeldByAnotherProgramAtCloseIsReportedOnce) {
  ScratchDir dir("SettingsHeldFile");
  const std::string old = WidgetIni({{"LockForm", "0"}});
  WriteText(dir.ini(), old);
  ZembraProcess z;
  HWND main = StartVisible(z, dir);
  ASSERT_NE(main, nullptr);
  ::SendMessageTimeoutW(main, WM_COMMAND, IDM_LOCK_FORM, 0, SMTO_BLOCK, 5000, nullptr);
  HANDLE held = ::CreateFileW(dir.ini().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  HWND dialog = nullptr;
  EXPECT_TRUE(WaitUntil([&] { return (dialog = FindDialog(z.pid(), L"could not be saved")) != nullptr; }));
  if (dialog) {
    EXPECT_EQ(WindowText(dialog), L"Error");
    const std::wstring text = DialogText(dialog);
    EXPECT_NE(text.find(dir.ini()), std::wstring::npos) << testing::PrintToString(text);
    EXPECT_NE(text.find(SystemText(ERROR_SHARING_VIOLATION)), std::wstring::npos) << testing::PrintToString(text);
    EXPECT_TRUE(ClickDialogButton(dialog, L"OK"));
  }
  EXPECT_EQ(z.WaitExit(), 0);
  EXPECT_EQ(FindDialog(z.pid()), nullptr);
  ::CloseHandle(held);
  EXPECT_EQ(ReadBytes(dir.ini()), old);
}

// While it lives, the user's application-data folder takes no settings: a file stands
// where the folder Zembra would be made. What stood there is put back afterwards.
class UserSettingsFolderBlocked {
 public:
  UserSettingsFolderBlocked() {
    PWSTR path = nullptr;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path)) && path)
      folder_ = std::wstring(path) + L"\\Zembra";
    ::CoTaskMemFree(path);
    if (folder_.empty()) return;
    moved_ = ::MoveFileW(folder_.c_str(), (folder_ + L".e2e-aside").c_str()) != FALSE;
    WriteText(folder_, "not a folder");
  }
  ~UserSettingsFolderBlocked() {
    if (folder_.empty()) return;
    ::DeleteFileW(folder_.c_str());
    if (moved_) ::MoveFileW((folder_ + L".e2e-aside").c_str(), folder_.c_str());
  }
  UserSettingsFolderBlocked(const UserSettingsFolderBlocked&) = delete;
  UserSettingsFolderBlocked& operator=(const UserSettingsFolderBlocked&) = delete;

 private:
  std::wstring folder_;
  bool moved_ = false;
};

// A read-only file beside the executable and no user folder to turn to: the changes of
// the run cannot be saved anywhere, and the close says so.
TEST(SettingsFileE2E, ReadOnlyFileWithNoUserFolderIsReportedAtClose) {
  UserSettingsFolderBlocked blocked;
  ScratchDir dir("SettingsReadOnlyNowhere");
  const std::string old = WidgetIni({{"LockForm", "0"}});
  WriteText(dir.ini(), old);
  ASSERT_TRUE(::SetFileAttributesW(dir.ini().c_str(), FILE_ATTRIBUTE_READONLY));
  ZembraProcess z;
  HWND main = StartVisible(z, dir);
  ASSERT_NE(main, nullptr);
  ::SendMessageTimeoutW(main, WM_COMMAND, IDM_LOCK_FORM, 0, SMTO_BLOCK, 5000, nullptr);
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  HWND dialog = nullptr;
  EXPECT_TRUE(WaitUntil([&] { return (dialog = FindDialog(z.pid(), L"could not be saved")) != nullptr; }));
  if (dialog) {
    const std::wstring text = DialogText(dialog);
    EXPECT_NE(text.find(dir.ini()), std::wstring::npos) << testing::PrintToString(text);
    EXPECT_NE(text.find(L"read-only"), std::wstring::npos) << testing::PrintToString(text);
    EXPECT_TRUE(ClickDialogButton(dialog, L"OK"));
  }
  EXPECT_EQ(z.WaitExit(), 0);
  ::SetFileAttributesW(dir.ini().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(dir.ini()), old);
}

// A file in UTF-16 with the user's own text in a section the program only carries.
TEST(SettingsFileE2E, Utf16FileKeepsItsEncodingAndTheUsersText) {
  ScratchDir dir("SettingsUtf16");
  const std::wstring note = L"Note=Gr\u00FC\u00DFe \u041F\u0440\u0438\u0432\u0435\u0442 \u65E5\u672C";
  std::wstring text;
  for (const char c : WidgetIni({{"Rate", "1000"}})) text += static_cast<wchar_t>(c);
  WriteText(dir.ini(), "\xFF\xFE" + Utf16Le(text + L"[Mine]\r\n" + note + L"\r\n"));
  // A save killed part-way left its temporary file: the start removes it.
  WriteText(dir.file(L"Zembra.ini.tmp"), "");
  ZembraProcess z;
  HWND main = StartVisible(z, dir);
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(FileExists(dir.file(L"Zembra.ini.tmp")));
  ::SendMessageTimeoutW(main, WM_COMMAND, IDM_LOCK_FORM, 0, SMTO_BLOCK, 5000, nullptr);
  ASSERT_EQ(CloseAndWait(z, main), 0);
  const std::string bytes = ReadBytes(dir.ini());
  EXPECT_EQ(bytes.rfind("\xFF\xFE", 0), 0u);
  EXPECT_NE(bytes.find(Utf16Le(L"\r\nRate=1000\r\n")), std::string::npos);
  EXPECT_NE(bytes.find(Utf16Le(L"\r\nLockForm=1\r\n")), std::string::npos);
  EXPECT_NE(bytes.find(Utf16Le(L"[Mine]\r\n" + note + L"\r\n")), std::string::npos);
}

TEST(SettingsFileE2E, ChangesAfterACancelledLogOffAreSavedAtClose) {
  ScratchDir dir("SettingsCancelledLogOff");
  WriteText(dir.ini(), WidgetIni({{"LockForm", "0"}}));
  ZembraProcess z;
  HWND main = StartVisible(z, dir);
  ASSERT_NE(main, nullptr);

  // The log-off asks, the widget saves and agrees; then another program refuses it.
  DWORD_PTR agreed = 0;
  ASSERT_TRUE(::SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 5000, &agreed));
  EXPECT_EQ(agreed, static_cast<DWORD_PTR>(TRUE));
  EXPECT_EQ(IniValue(ReadText(dir.ini()), "LockForm"), "0");
  EXPECT_NE(IniValue(ReadText(dir.ini()), "Rate"), "");  // the query wrote the whole file
  ASSERT_TRUE(::SendMessageTimeoutW(main, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF, SMTO_BLOCK, 5000, nullptr));
  EXPECT_TRUE(z.Running());

  // The run goes on: the lock is switched on from the menu, and the close saves it.
  ::PostMessageW(main, WM_COMMAND, IDM_LOCK_FORM, 0);
  ASSERT_EQ(CloseAndWait(z, main), 0);
  EXPECT_EQ(IniValue(ReadText(dir.ini()), "LockForm"), "1");
}

TEST(SettingsFileE2E, UselessStoredValuesStillGiveAUsableWidgetAndKeepTheirText) {
  ScratchDir dir("SettingsUselessValues");
  WriteText(dir.ini(), WidgetIni({{"PosX", "300"},
                                  {"PosY", "200"},
                                  {"PosWidth", "0"},
                                  {"PosHeight", "-5"},
                                  {"AlphaBlend", "1"},
                                  {"AlphaBlendValue", "0"},
                                  {"Transparency", "1"},
                                  {"BackgroundColor", "-1"}}));
  ZembraProcess z;
  HWND main = StartVisible(z, dir);
  ASSERT_NE(main, nullptr);
  // The smallest size and the faintest opacity that the settings window offers.
  const RECT r = WindowRectOf(main);
  EXPECT_EQ(r.right - r.left, 170);
  EXPECT_EQ(r.bottom - r.top, 70);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(::GetLayeredWindowAttributes(main, &key, &alpha, &flags));
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
  EXPECT_EQ(alpha, 50);
  EXPECT_EQ(key, RGB(255, 255, 255));  // white: the background's own pixels vanish

  ASSERT_EQ(CloseAndWait(z, main), 0);
  const std::wstring ini = ReadText(dir.ini());
  EXPECT_EQ(IniValue(ini, "PosWidth"), "0");
  EXPECT_EQ(IniValue(ini, "PosHeight"), "-5");
  EXPECT_EQ(IniValue(ini, "AlphaBlendValue"), "0");
  EXPECT_EQ(IniValue(ini, "BackgroundColor"), "-1");
}

}  // namespace
