#pragma once
// The widget's painting: the labels, chart, gauge, start-up label and control buttons
// are drawn into one frame (a DIB section kept between paints, drawn on in the process)
// and copied to the window in a single blit, so the readouts never flicker, whatever the
// rate. A sample's frame goes to the window only where its pixels differ from the last
// presented one, and not at all when none do. The painter holds the fonts, the frame and
// the copy of what the window shows; what to draw comes in with each paint.

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/WinHandles_win.h"
#include "ui/MainFormLayout.h"
#include "ui/uPresentedFrame.h"
#include "ui/uStripChart_win.h"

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
  ~TMainFormPainter() = default;
  TMainFormPainter(const TMainFormPainter&) = delete;
  TMainFormPainter& operator=(const TMainFormPainter&) = delete;

  // The label and axis fonts at the widget's `dpi` (remade when it changes).
  void CreateFonts(int dpi);
  // Answers WM_PAINT of `hwnd`: draws the frame and copies the invalid part.
  void Paint(HWND hwnd, const TMainFormScene& scene);
  // A sample's present, outside WM_PAINT: draws the frame and copies the rectangle of
  // pixels that differ from what the window shows. False when nothing was presented.
  bool Present(HWND hwnd, const TMainFormScene& scene);
  // Answers WM_PAINT without drawing (nobody looks): what the window shows is unknown
  // afterwards, so the next present copies everything.
  void SkipPaint(HWND hwnd);
  void FreeBackBuffer();

 private:
  // The whole scene over the window colour.
  void PaintScene(HDC dc, int width, int height, const TMainFormScene& scene);
  // Over the scene last drawn, of the same look: only the readouts, gauge and chart
  // that changed are drawn again (the chart moved and its new columns drawn).
  void UpdateScene(const TMainFormScene& scene);
  void PaintGauge(HDC dc, const TMainFormScene& scene);
  void PaintReadouts(HDC dc, const TMainFormScene& scene);
  void PaintButtons(HDC dc, const TMainFormScene& scene);
  // The frame of the client size with the scene drawn, GDI's work done; false when none
  // could be made.
  bool DrawFrame(HWND hwnd, const TMainFormScene& scene);

  // What the readouts were last placed for, and where.
  struct TReadoutKey {
    std::wstring CpuSpeedText, MemoryText;
    TMainFormLayout Layout;
    bool MemoryVisible = false;
    int Dpi = 0;
    unsigned Fonts = 0;
    bool operator==(const TReadoutKey&) const = default;
  };
  // The look of the whole frame: when any of it changes, everything is drawn again.
  struct TLookKey {
    TMainFormLayout Layout;
    std::int32_t WindowColor = 0, TextColor = 0;
    bool MemoryLabelVisible = false, HideBarGraph = false, SplashVisible = false, ControlsVisible = false;
    TWidgetPart Pressed{}, Hot{};
    int Dpi = 0;
    unsigned Fonts = 0;
    int Width = 0, Height = 0;
    std::array<std::int32_t, 5> ChartColors{};
    std::int32_t ChartText = 0, ChartBack = 0;
    int LineWidth = 0;
    std::int32_t GaugeBack = 0, GaugeFore = 0, GaugeText = 0;
    bool operator==(const TLookKey&) const = default;
  };
  static TLookKey LookOf(const TMainFormScene& scene, int width, int height, unsigned fonts);
  std::optional<TLookKey> drawnLook_;
  // What the readouts and the gauge show in the frame.
  std::wstring drawnCpuSpeed_, drawnMemory_;
  std::wstring drawnGaugeText_;
  int drawnGaugeRows_ = -1;
  TStripChartPainter chartPainter_;

  TReadoutKey readoutKey_;
  TReadoutPlaces places_;
  unsigned fontGeneration_ = 0;  // counts CreateFonts
  int gaugeRoom_ = -1;
  unsigned gaugeFontGeneration_ = 0;
  HFONT gaugeFont_ = nullptr;  // one of the label fonts

  UniqueFont labelFont_;  // bold 8 pt
  std::vector<UniqueFont> smallerLabelFonts_;  // for readouts that do not fit, largest first
  UniqueFont axisFont_;
  // The frame, kept between paints and remade when the client size changes.
  TMemoryCanvas frame_;
  TPresentedFrame presented_;
};
