#pragma once
// The widget's painting: the labels, chart, gauge, start-up label and control buttons
// are drawn into one back buffer kept between paints and copied to the window in a
// single blit, so the readouts never flicker, whatever the rate. The painter holds the
// fonts and the buffer; what to draw comes in with each paint.

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/WinHandles_win.h"
#include "ui/MainFormLayout.h"

class TStripChart;
class TBarGauge;

// What one paint shows; the widget fills it from its state.
struct TMainFormScene {
  const TMainFormLayout& Layout;
  const TStripChart& Chart;
  const TBarGauge& Gauge;
  const std::wstring& CpuSpeedText;
  const std::wstring& MemoryText;
  std::int32_t WindowColor;  // also the colour key
  std::int32_t TextColor;
  bool MemoryLabelVisible;
  bool HideBarGraph;
  bool SplashVisible;
  bool ControlsVisible;
  TWidgetPart Pressed;  // the control button held down, Surface for none
  TWidgetPart Hot;      // the control button under the mouse, Surface for none
  int Dpi;              // the widget's, which the layout was made for
};

class TMainFormPainter {
 public:
  TMainFormPainter() = default;
  ~TMainFormPainter() { FreeBackBuffer(); }
  TMainFormPainter(const TMainFormPainter&) = delete;
  TMainFormPainter& operator=(const TMainFormPainter&) = delete;

  // The label and axis fonts at the widget's `dpi` (remade when it changes).
  void CreateFonts(int dpi);
  // Answers WM_PAINT of `hwnd`.
  void Paint(HWND hwnd, const TMainFormScene& scene);
  void FreeBackBuffer();

 private:
  void PaintScene(HDC dc, int width, int height, const TMainFormScene& scene);
  void PaintButtons(HDC dc, const TMainFormScene& scene);
  HDC BackBuffer(HDC windowDc, int width, int height);

  UniqueFont labelFont_;  // bold 8 pt
  UniqueFont axisFont_;
  // The back buffer, kept between paints and remade when the client size changes.
  UniqueMemoryDc backDc_;
  UniqueBitmap backBitmap_;
  HGDIOBJ backOldBitmap_ = nullptr;
  SIZE backSize_{};
};
