#pragma once
// The Windows app mode the System theme follows.

// AppsUseLightTheme of the user's personalisation settings: true for light apps, and
// where the value is missing (systems before the app mode).
bool AppsUseLightTheme();
