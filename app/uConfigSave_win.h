#pragma once
// The save of the settings as the user meets it: when no place takes them, the user is
// told once, at the save, and the file that exists stays as it was.

#include <windows.h>

#include <string>

#include "app/uConfig.h"

// What tells the user that the settings could not be saved to `file`: the file and the
// reason (the system's message where it gave one).
std::wstring ConfigSaveFailureText(const TNativePath& file, const TConfigSaveResult& result);

// When the save happens: at a close, a failure is shown in a message box owned by
// `owner`; at the end of the session, where a box would hold the end up, it goes to the
// system's event log instead.
enum class TSaveMoment { Close, SessionEnd };

// SaveConfig (once per run), reporting a failure as `moment` says.
void SaveConfigAndReport(TSaveMoment moment, HWND owner);
