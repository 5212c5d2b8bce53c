// Placeholder until the side windows land: nothing to show yet.
#include "ui/SideForms_win.h"

void CreateSideForms(HINSTANCE, HWND) {}
void ShowSettingsForm() {}
void ShowStatisticsForm() {}
void ShowAboutForm() {}
void ShowInfoForm() {}
bool IsSideFormMessage(MSG*) { return false; }
void DestroySideForms() {}
