#pragma once
// Start-up of the process: the instance marker, the command-line actions and the
// application's title.

#include <windows.h>

#include <cstdint>
#include <string>

#include "app/uFiles.h"

#include "app/uVersion.h"

// Title of the application; also the first tip of the tray icon.
inline constexpr const wchar_t* kApplicationTitle = kProgramTitle;
// Name of the mutex that exists while some instance of the program runs.
inline constexpr wchar_t kInstanceMarkerName[] = L"Zembra [by Tolun] @ Varek Sonn";

// Set once, first thing at start: another instance runs (or the marker could not be made).
// The program starts anyway; only "/uninstall" warns about it.
extern bool AlreadyRunning;

// True when the named mutex already existed or could not be created. The handle is kept
// open for the life of the process: it is the marker.
bool CheckInstanceMarker(const wchar_t* name);

// One instance per settings file: a second start on the file that a running instance
// uses brings that instance's widget to the front and ends, so that two instances never
// overwrite each other's changes. Instances on other files run side by side.
//
// The name of the mark an instance holds on `file`: the same for every spelling of the
// path (letter case, relative parts, short names).
std::wstring SettingsFileMarkerName(const TNativePath& file);
// The 32 bits that the widget compares with kShowInstanceMessage's wParam.
std::uint32_t SettingsFileTag(const TNativePath& file);
// Takes the mark on `file` for the life of the process; false when another instance
// holds it.
bool TakeSettingsFileMarker(const TNativePath& file);
// The registered message through which a second start asks the widget to come to the
// front: wParam the file's tag; a widget on that file answers kShowInstanceAnswer.
UINT ShowInstanceMessage();
inline constexpr LRESULT kShowInstanceAnswer = 0x5A454D42;
// Asks the widget of the instance on `file` to come to the front, waiting up to `waitMs`
// for it (the other instance may still be starting); true when it answered.
bool ShowRunningInstance(const TNativePath& file, DWORD waitMs);

// Runs "/install" or "/uninstall" when it is the first argument (exact, case-sensitive)
// and ends the process; returns when there is nothing to do.
void HandleCommandLine();

// The action a first command-line argument asks for.
enum class TCommandLineAction { None, Install, Uninstall };
TCommandLineAction CommandLineAction(const wchar_t* commandLine);

// Sets ConfigFileName, once at start: the file beside the running executable, or the
// user's own under the application-data folder when that one cannot be written (see
// ChooseConfigFile).
void InitConfigFileName();

// The user's roaming application-data folder; empty when the system names none.
TNativePath UserDataFolder();
