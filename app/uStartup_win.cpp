#include "app/uStartup_win.h"

#include <shlobj.h>

#include <string>

#include "app/uConfig.h"
#include "app/uConfigPlace.h"
#include "base/uDialogs_win.h"
#include "app/uModules_win.h"
#include "base/uResStrings_win.h"

bool AlreadyRunning = false;

bool CheckInstanceMarker(const wchar_t* name) {
  // Neither handle is ever closed: the marker lives as long as the process.
  if (::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name)) return true;
  return ::CreateMutexW(nullptr, FALSE, name) == nullptr;
}

namespace {

// The path as one spelling: full, long names, upper case.
std::wstring CanonicalPath(const TNativePath& file) {
  std::wstring path = file;
  if (const DWORD n = ::GetFullPathNameW(file.c_str(), 0, nullptr, nullptr)) {
    std::wstring full(n, L'\0');
    const DWORD m = ::GetFullPathNameW(file.c_str(), n, full.data(), nullptr);
    if (m > 0 && m < n) path.assign(full.data(), m);
  }
  if (const DWORD n = ::GetLongPathNameW(path.c_str(), nullptr, 0)) {
    std::wstring longer(n, L'\0');
    const DWORD m = ::GetLongPathNameW(path.c_str(), longer.data(), n);
    if (m > 0 && m < n) path.assign(longer.data(), m);
  }
  if (!path.empty()) ::CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
  return path;
}

std::uint64_t PathHash(const TNativePath& file) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the UTF-16 units
  for (const wchar_t c : CanonicalPath(file)) {
    h = (h ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
  }
  return h;
}

}  // namespace

std::wstring SettingsFileMarkerName(const TNativePath& file) {
  const std::uint64_t hash = PathHash(file);
  wchar_t hex[17];
  ::wsprintfW(hex, L"%08lX%08lX", static_cast<unsigned long>(hash >> 32),
              static_cast<unsigned long>(hash & 0xFFFFFFFFu));
  return std::wstring(L"Zembra settings file ") + hex;
}

std::uint32_t SettingsFileTag(const TNativePath& file) {
  return static_cast<std::uint32_t>(PathHash(file));
}

bool TakeSettingsFileMarker(const TNativePath& file) {
  // Never closed: the mark lives as long as the process.
  const HANDLE mark = ::CreateMutexW(nullptr, FALSE, SettingsFileMarkerName(file).c_str());
  // A mark that cannot be made keeps no one out.
  return mark == nullptr || ::GetLastError() != ERROR_ALREADY_EXISTS;
}

UINT ShowInstanceMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"Zembra show the widget of a settings file");
  return message;
}

bool ShowRunningInstance(const TNativePath& file, DWORD waitMs) {
  const WPARAM tag = SettingsFileTag(file);
  const ULONGLONG until = ::GetTickCount64() + waitMs;
  for (;;) {
    for (HWND w = ::FindWindowExW(nullptr, nullptr, L"TForm_Main", nullptr); w;
         w = ::FindWindowExW(nullptr, w, L"TForm_Main", nullptr)) {
      DWORD pid = 0;
      ::GetWindowThreadProcessId(w, &pid);
      // The user started this process: it may hand the foreground on.
      ::AllowSetForegroundWindow(pid);
      DWORD_PTR answer = 0;
      if (::SendMessageTimeoutW(w, ShowInstanceMessage(), tag, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 2000, &answer) &&
          static_cast<LRESULT>(answer) == kShowInstanceAnswer)
        return true;
    }
    if (::GetTickCount64() >= until) return false;
    ::Sleep(100);
  }
}

TCommandLineAction CommandLineAction(const wchar_t* commandLine) {
  const auto words = CommandLineWords(commandLine);
  if (!words || words->size() < 2) return TCommandLineAction::None;
  const std::wstring& first = (*words)[1];
  if (first == L"/install") return TCommandLineAction::Install;
  if (first == L"/uninstall") return TCommandLineAction::Uninstall;
  return TCommandLineAction::None;
}

void HandleCommandLine() {
  const TCommandLineAction action = CommandLineAction(::GetCommandLineW());
  if (action == TCommandLineAction::None) return;
  UINT exitCode = 0;
  try {
    if (action == TCommandLineAction::Install) InstallPrompt();
    else UninstallAction();
  } catch (const ERegistryException& e) {
    // An installer runs these actions: tell it that the action failed.
    MessageDlg(e.Message(), TMsgDlgType::Error, mbOK);
    exitCode = 1;
  }
  ::ExitProcess(exitCode);
}

TNativePath UserDataFolder() {
  PWSTR path = nullptr;
  TNativePath folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path)) && path)
    folder = path;
  ::CoTaskMemFree(path);  // also when the call failed: it may still have allocated
  return folder;
}

void InitConfigFileName() {
  ConfigFileName = ChooseConfigFile(ConfigFileNameFor(ExecutablePath()), UserDataFolder());
}
