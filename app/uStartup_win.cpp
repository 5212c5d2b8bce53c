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
