#pragma once
// Start-up of the process: the instance marker, the command-line actions and the
// application's title.

#include <windows.h>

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
