#pragma once
// The side windows as the rest of the program sees them: created hidden at start,
// shown from the widget's menu and keys, hidden (not destroyed) when closed.

#include <windows.h>

class IWidgetHost;

// Creates the settings, statistics and about windows, hidden, owned by the widget and
// reaching it through `host` only.
void CreateSideForms(HINSTANCE instance, IWidgetHost& host);
void ShowSettingsForm();
void ShowStatisticsForm();
void ShowAboutForm();
void ShowInfoForm();  // the CPU information window, created on first use
// Dialog keyboard navigation for the modeless side windows; true when `msg` was theirs.
bool IsSideFormMessage(MSG* msg);
void DestroySideForms();
