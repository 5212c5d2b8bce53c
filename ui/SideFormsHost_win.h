#pragma once
// The running program as the side windows reach it: the widget window's display
// setters, its strip chart, the monitor's statistics and the autorun entry. Each side
// window calls only these, so the windows do not depend on the widget's internals.

#include <windows.h>

#include <string>

#include "ui/StatisticsFormFormat.h"

namespace side_host {

HWND MainWindow();

// Layered-window state of the widget.
COLORREF MainColor();
void SetMainColor(COLORREF color);  // background, colour key and gauge background
bool ColorKeyOn();
void SetColorKey(bool on);          // key colour: the widget's colour
bool AlphaOn();
void SetAlpha(bool on);
BYTE AlphaValue();
void SetAlphaValue(BYTE value);
int MainWidth();
int MainHeight();
int SetMainWidth(int width);    // returns the width the window took
int SetMainHeight(int height);

void SetDisplayMemory(bool on);
void SetThickerGraph();
void SetHideBarGraph(bool on);
void SetTextColor(COLORREF color);
void SetBarColor(COLORREF color);
void SetSeriesColor(int series, COLORREF color);  // 0 memory, 1..4 processors
void ClearSeries(int series);
void ClearAllSeries();
void SetTrayMode(bool on, bool initial);
void SetAutoHideControls(bool on);
void RegisterSwitchHotKey();

// A copy of the monitor's statistics; false when there is no monitor.
bool ReadStatistics(StatisticsFigures& out);
// Restarts the statistics; false when there is no monitor.
bool ResetStatistics();

bool IsAutoRunSet();
// Writes or removes the autorun entry; raises std::exception with the system's message.
void SetAutoRun(bool on);

// Shell "open" of a file or address through the widget; it warns when the shell refuses.
void OpenDocument(const std::wstring& target);
void ShowWarning(const std::wstring& text, HWND owner);

}  // namespace side_host
