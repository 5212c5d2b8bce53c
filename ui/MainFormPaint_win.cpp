#include "ui/MainFormPaint_win.h"

#include <algorithm>
#include <vector>

#include "base/uGeometry_win.h"
#include "base/uTextInk_win.h"
#include "base/uResStrings_win.h"
#include "ui/uBarGauge.h"
#include "ui/uBarGauge_win.h"
#include "ui/uStripChart.h"
#include "ui/uStripChart_win.h"
#include "ui/ui_res.h"

namespace {

// The face of the design, a bitmap face of a few sizes.
constexpr wchar_t kDesignFace[] = L"MS Sans Serif";
// Scalable faces of the same look, in order of preference; the dialog face comes last.
constexpr const wchar_t* kScalableFaces[] = {L"Microsoft Sans Serif", L"Tahoma"};

UniqueFont MakeFont(const wchar_t* face, int pixelHeight, int weight) {
  LOGFONTW lf{};
  lf.lfHeight = -pixelHeight;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = NONANTIALIASED_QUALITY;  // no fringe of mixed colours around the colour key
  ::lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
  return UniqueFont(::CreateFontIndirectW(&lf));
}

// What the font mapper made of a font: its face and metrics.
struct TRealisedFont {
  wchar_t Face[LF_FACESIZE] = {};
  TEXTMETRICW Metrics{};
};
TRealisedFont Realised(HFONT font) {
  TRealisedFont r;
  UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  if (!dc) return r;
  SelectScope selected(dc.get(), font);
  ::GetTextFaceW(dc.get(), LF_FACESIZE, r.Face);
  ::GetTextMetricsW(dc.get(), &r.Metrics);
  return r;
}

// The rows of ink of a digit in `font`: the height the eye reads as the text's size.
int DigitInkRows(HFONT font) {
  constexpr int kSide = 96;
  const TMemoryCanvas canvas = TextInk(font, L"0", kSide, kSide);
  if (!canvas) return 0;
  int first = -1, last = -1;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (IsInk(canvas, y * kSide + x)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return first < 0 ? 0 : last - first + 1;
}

// A font of `points` at the widget's `dpi`, not the system's: the widget is laid out at
// the DPI of its monitor. At 96 DPI the design's face and size. At any other, a scalable
// face of the same look, bold as designed, whose digits stand as high as the design's
// scaled by the DPI (twice as high at 192): the design's bitmap face has a few sizes
// only, and past 96 DPI it is drawn without its bold. `inkLess` makes the digits that
// many pixels lower (for readouts that do not fit).
UniqueFont MakeWidgetFont(int points, int weight, int dpi, int inkLess = 0) {
  const int designEm = ::MulDiv(points, kDesignDpi, 72);
  UniqueFont design = MakeFont(kDesignFace, designEm, weight);
  if (dpi == kDesignDpi && inkLess == 0) return design;
  const wchar_t* face = nullptr;
  for (const wchar_t* f : kScalableFaces) {
    UniqueFont probe = MakeFont(f, designEm, weight);
    if (probe && ::lstrcmpiW(Realised(probe.get()).Face, f) == 0) {
      face = f;
      break;
    }
  }
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!face && ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    face = metrics.lfMessageFont.lfFaceName;
  const int em = ::MulDiv(points, dpi, 72);
  if (!face) return MakeFont(kDesignFace, em, weight);
  // The smallest em whose digits reach the design's digit height at this scale.
  const int target = ::MulDiv(design ? DigitInkRows(design.get()) : designEm * 3 / 4, dpi, kDesignDpi) - inkLess;
  int size = std::max(1, em / 2);
  for (; size < 2 * em; ++size) {
    UniqueFont f = MakeFont(face, size, weight);
    if (!f || DigitInkRows(f.get()) >= target) break;
  }
  return MakeFont(face, size, weight);
}

// A readout from the left edge of the box it was placed in.
void DrawLabel(HDC dc, const TRect& box, const std::wstring& text) {
  RECT r = ToRECT(box);
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
}

// The pictures of the control buttons, drawn with the pen and brush selected in `dc`
// inside the button's box; S scales a design length to the widget's DPI. Every stroke
// of every picture is one width, Stroke, at any scale.
int S(int design, int dpi) { return ScaleForDpi(design, dpi); }
int Stroke(int dpi) { return std::max(1, S(2, dpi)); }

// A stroke from (x, y) across `length` pixels, horizontal or vertical, centred on the line.
void StrokeLine(HDC dc, int x, int y, int length, bool horizontal, int dpi) {
  const int w = Stroke(dpi);
  const RECT r = horizontal ? RECT{x, y - w / 2, x + length, y - w / 2 + w} : RECT{x - w / 2, y, x - w / 2 + w, y + length};
  ::FillRect(dc, &r, static_cast<HBRUSH>(::GetCurrentObject(dc, OBJ_BRUSH)));
}

void DrawMovePicture(HDC dc, const TRect& b, int dpi) {
  const int cx = b.Left + b.Width / 2;
  const int cy = b.Top + b.Height / 2;
  const int r = S(6, dpi);
  const int a = S(3, dpi);  // the arrow heads
  StrokeLine(dc, cx - r, cy, 2 * r + 1, true, dpi);
  StrokeLine(dc, cx, cy - r, 2 * r + 1, false, dpi);
  const POINT heads[4][3] = {
      {{cx - r, cy}, {cx - r + a, cy - a}, {cx - r + a, cy + a}},
      {{cx + r, cy}, {cx + r - a, cy - a}, {cx + r - a, cy + a}},
      {{cx, cy - r}, {cx - a, cy - r + a}, {cx + a, cy - r + a}},
      {{cx, cy + r}, {cx - a, cy + r - a}, {cx + a, cy + r - a}},
  };
  for (const auto& head : heads) ::Polygon(dc, head, 3);
}

void DrawMenuPicture(HDC dc, const TRect& b, int dpi) {
  const int left = b.Left + S(3, dpi);
  const int right = b.Right() - S(3, dpi);
  for (int i = 0; i < 3; ++i) StrokeLine(dc, left, b.Top + S(6 + 4 * i, dpi), right - left, true, dpi);
}

void DrawHidePicture(HDC dc, const TRect& b, int dpi) {
  StrokeLine(dc, b.Left + S(3, dpi), b.Top + S(13, dpi), b.Width - 2 * S(3, dpi), true, dpi);
}

void DrawClosePicture(HDC dc, const TRect& b, int dpi) {
  const int cx = b.Left + b.Width / 2;
  const int cy = b.Top + b.Height / 2;
  const int r = S(4, dpi);
  for (int d = 0; d < Stroke(dpi); ++d) {
    ::MoveToEx(dc, cx - r + d, cy - r, nullptr);
    ::LineTo(dc, cx + r + 1 + d, cy + r + 1);
    ::MoveToEx(dc, cx + r + d, cy - r, nullptr);
    ::LineTo(dc, cx - r - 1 + d, cy + r + 1);
  }
}

// A frame `width` pixels wide just inside `r`, on all four edges.
void FrameBox(HDC dc, const RECT& r, int width, HBRUSH brush) {
  const RECT edges[4] = {{r.left, r.top, r.right, r.top + width},
                         {r.left, r.bottom - width, r.right, r.bottom},
                         {r.left, r.top, r.left + width, r.bottom},
                         {r.right - width, r.top, r.right, r.bottom}};
  for (const RECT& e : edges) ::FillRect(dc, &e, brush);
}

}  // namespace

void TMainFormPainter::CreateFonts(int dpi) {
  ++fontGeneration_;
  labelFont_ = MakeWidgetFont(8, FW_BOLD, dpi);
  // Smaller faces for readouts that do not fit, down to digits three quarters as high.
  const int ink = labelFont_ ? DigitInkRows(labelFont_.get()) : 0;
  smallerLabelFonts_.clear();
  for (int less = 1; ink - less >= (3 * ink + 2) / 4; ++less)
    smallerLabelFonts_.push_back(MakeWidgetFont(8, FW_BOLD, dpi, less));
  axisFont_ = MakeWidgetFont(8, FW_NORMAL, dpi);
}

bool TMainFormPainter::DrawFrame(HWND hwnd, const TMainFormScene& scene) {
  RECT client{};
  ::GetClientRect(hwnd, &client);
  const int width = client.right;
  const int height = client.bottom;
  if (width <= 0 || height <= 0) return false;
  if (!frame_ || frame_.Width() != width || frame_.Height() != height) {
    frame_ = TMemoryCanvas::TopDownDib(width, height);
    presented_.Forget();
    drawnLook_.reset();
    if (!frame_) return false;
  }
  TLookKey look = LookOf(scene, width, height, fontGeneration_);
  // The start-up text and the buttons lie over the chart: while they show, all is drawn.
  if (drawnLook_ && *drawnLook_ == look && !scene.SplashVisible && !scene.ControlsVisible) {
    UpdateScene(scene);
  } else {
    PaintScene(frame_.DC(), width, height, scene);
    drawnLook_ = std::move(look);
  }
  ::GdiFlush();  // the pixels are read next
  return true;
}

TMainFormPainter::TLookKey TMainFormPainter::LookOf(const TMainFormScene& scene, int width, int height,
                                                     unsigned fonts) {
  TLookKey k;
  k.Layout = scene.Layout;
  k.WindowColor = scene.WindowColor;
  k.TextColor = scene.TextColor;
  k.MemoryLabelVisible = scene.MemoryLabelVisible;
  k.HideBarGraph = scene.HideBarGraph;
  k.SplashVisible = scene.SplashVisible;
  k.ControlsVisible = scene.ControlsVisible;
  k.Pressed = scene.Pressed;
  k.Hot = scene.Hot;
  k.Dpi = scene.Dpi;
  k.Fonts = fonts;
  k.Width = width;
  k.Height = height;
  for (int i = 0; i < TStripChart::kSeriesCount; ++i) k.ChartColors[static_cast<std::size_t>(i)] = scene.Chart.Color(i);
  k.ChartText = scene.Chart.TextColor();
  k.ChartBack = scene.Chart.BackColor();
  k.LineWidth = scene.Chart.LineWidth();
  k.GaugeBack = scene.Gauge.BackColor();
  k.GaugeFore = scene.Gauge.ForeColor();
  k.GaugeText = scene.Gauge.TextColor();
  return k;
}

void TMainFormPainter::UpdateScene(const TMainFormScene& scene) {
  HDC dc = frame_.DC();
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, static_cast<COLORREF>(scene.TextColor));
  if (scene.CpuSpeedText != drawnCpuSpeed_ || scene.MemoryText != drawnMemory_) {
    // The readouts' row between the Menu and Hide buttons, where they are clipped.
    UniqueBrush back(::CreateSolidBrush(static_cast<COLORREF>(scene.WindowColor)));
    const RECT row{scene.Layout.Menu.Right(), 0, scene.Layout.Hide.Left, scene.Layout.Chart.Top};
    ::FillRect(dc, &row, back.get());
    PaintReadouts(dc, scene);
  }
  if (!chartPainter_.Update(dc, frame_.Bits(), frame_.Width(), ToRECT(scene.Layout.Chart), scene.Chart,
                            axisFont_.get())) {
    UniqueBrush back(::CreateSolidBrush(static_cast<COLORREF>(scene.WindowColor)));
    const RECT chart = ToRECT(scene.Layout.Chart);
    ::FillRect(dc, &chart, back.get());
    SelectScope font(dc, axisFont_.get());
    chartPainter_.Paint(dc, chart, scene.Chart, axisFont_.get());
  }
  if (!scene.HideBarGraph) PaintGauge(dc, scene);
}

void TMainFormPainter::Paint(HWND hwnd, const TMainFormScene& scene) {
  PaintScope paint(hwnd);
  if (!DrawFrame(hwnd, scene)) return;
  const RECT& r = paint.rect();
  ::BitBlt(paint.dc(), r.left, r.top, r.right - r.left, r.bottom - r.top, frame_.DC(), r.left, r.top, SRCCOPY);
  presented_.Presented(frame_.Bits(), frame_.Width(), frame_.Height(), FromRECT(r));
}

bool TMainFormPainter::Present(HWND hwnd, const TMainFormScene& scene) {
  if (!DrawFrame(hwnd, scene)) return false;
  const TRect changed = presented_.Changed(frame_.Bits(), frame_.Width(), frame_.Height());
  if (changed.Empty()) return false;
  WindowDc window(hwnd);
  if (!window.get()) return false;
  ::BitBlt(window.get(), changed.Left, changed.Top, changed.Width, changed.Height,
           frame_.DC(), changed.Left, changed.Top, SRCCOPY);
  presented_.Presented(frame_.Bits(), frame_.Width(), frame_.Height(), changed);
  return true;
}

void TMainFormPainter::SkipPaint(HWND hwnd) {
  PaintScope paint(hwnd);
  presented_.Forget();
}

void TMainFormPainter::FreeBackBuffer() {
  frame_.Reset();
  drawnLook_.reset();
  presented_.Forget();
}

void TMainFormPainter::PaintScene(HDC dc, int width, int height, const TMainFormScene& scene) {
  // The window colour, which is also the colour key: what stays of it is see-through.
  UniqueBrush back(::CreateSolidBrush(static_cast<COLORREF>(scene.WindowColor)));
  const RECT all{0, 0, width, height};
  ::FillRect(dc, &all, back.get());

  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, static_cast<COLORREF>(scene.TextColor));
  PaintReadouts(dc, scene);
  {
    SelectScope font(dc, axisFont_.get());
    chartPainter_.Paint(dc, ToRECT(scene.Layout.Chart), scene.Chart, axisFont_.get());
  }
  drawnGaugeRows_ = -1;
  if (!scene.HideBarGraph) PaintGauge(dc, scene);
  if (scene.SplashVisible) {
    SelectScope font(dc, labelFont_.get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, static_cast<COLORREF>(scene.TextColor));
    RECT r = ToRECT(scene.Layout.Splash);
    const std::wstring text = ResString(IDS_WIDGET_SPLASH, L"Zembra");
    // The grid lines stop around the text, which stands on the window colour.
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    const int margin = ScaleForDpi(2, scene.Dpi);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const RECT plate{cx - extent.cx / 2 - margin, cy - extent.cy / 2, cx + (extent.cx + 1) / 2 + margin,
                     cy + (extent.cy + 1) / 2};
    ::FillRect(dc, &plate, back.get());
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (scene.ControlsVisible) PaintButtons(dc, scene);
}

void TMainFormPainter::PaintGauge(HDC dc, const TMainFormScene& scene) {
  // The largest label face in which "100%" fits the gauge's width (chosen again when
  // the gauge's width or the fonts change).
  const int room = scene.Layout.Gauge.Width - 2 * ScaleForDpi(1, scene.Dpi);
  if (room != gaugeRoom_ || fontGeneration_ != gaugeFontGeneration_) {
    gaugeRoom_ = room;
    gaugeFontGeneration_ = fontGeneration_;
    for (std::size_t i = 0; i <= smallerLabelFonts_.size(); ++i) {
      HFONT f = i == 0 ? labelFont_.get() : smallerLabelFonts_[i - 1].get();
      SelectScope font(dc, f);
      SIZE size{};
      ::GetTextExtentPoint32W(dc, L"100%", 4, &size);
      gaugeFont_ = f;
      if (size.cx <= room) break;
    }
  }
  // Drawn again only when its value or fill changed since it was last drawn.
  const std::wstring text = scene.Gauge.Text();
  const int rows = scene.Gauge.FillRows(scene.Layout.Gauge.Height);
  if (rows == drawnGaugeRows_ && text == drawnGaugeText_) return;
  drawnGaugeRows_ = rows;
  drawnGaugeText_ = text;
  PaintBarGauge(dc, ToRECT(scene.Layout.Gauge), scene.Gauge, gaugeFont_, ScaleForDpi(1, scene.Dpi));
}

void TMainFormPainter::PaintReadouts(HDC dc, const TMainFormScene& scene) {
  std::vector<HFONT> faces{labelFont_.get()};
  for (const UniqueFont& f : smallerLabelFonts_) faces.push_back(f.get());
  // The texts measured at each face, largest first, and placed where they fit; measured
  // again only when a text, the layout or the fonts changed.
  TReadoutKey key{scene.CpuSpeedText, scene.MemoryText, scene.Layout, scene.MemoryLabelVisible, scene.Dpi,
                  fontGeneration_};
  if (!(key == readoutKey_)) {
    std::vector<TReadoutWidths> widths;
    for (HFONT face : faces) {
      SelectScope font(dc, face);
      SIZE cpu{}, memory{};
      ::GetTextExtentPoint32W(dc, scene.CpuSpeedText.c_str(), static_cast<int>(scene.CpuSpeedText.size()), &cpu);
      ::GetTextExtentPoint32W(dc, scene.MemoryText.c_str(), static_cast<int>(scene.MemoryText.size()), &memory);
      widths.push_back({cpu.cx, memory.cx});
    }
    places_ = PlaceReadouts(scene.Layout, widths.data(), static_cast<int>(widths.size()), scene.MemoryLabelVisible,
                            scene.Dpi);
    readoutKey_ = std::move(key);
  }
  const TReadoutPlaces& places = places_;
  SaveDcScope saved(dc);
  // Only a clock speed too wide for the row even alone is cut, at the buttons.
  ::IntersectClipRect(dc, scene.Layout.Menu.Right(), 0, scene.Layout.Hide.Left, scene.Layout.Chart.Top);
  ::SelectObject(dc, faces[static_cast<size_t>(places.Face)]);
  DrawLabel(dc, places.CpuSpeed, scene.CpuSpeedText);
  if (places.Memory) DrawLabel(dc, places.MemoryBox, scene.MemoryText);
  drawnCpuSpeed_ = scene.CpuSpeedText;
  drawnMemory_ = scene.MemoryText;
}

void TMainFormPainter::PaintButtons(HDC dc, const TMainFormScene& scene) {
  const COLORREF ink = static_cast<COLORREF>(scene.TextColor);
  const int dpi = scene.Dpi;
  UniquePen pen(::CreatePen(PS_SOLID, 1, ink));
  UniqueBrush brush(::CreateSolidBrush(ink));
  // The face is one step off the colour key: it looks like the window but is not cut
  // out, so the whole box takes the mouse, not only the strokes of the picture.
  UniqueBrush face(::CreateSolidBrush(static_cast<COLORREF>(scene.WindowColor ^ 0x010101)));
  SelectScope selectedPen(dc, pen.get());
  SelectScope selectedBrush(dc, brush.get());
  struct Button {
    TWidgetPart part;
    const TRect& box;
    void (*draw)(HDC, const TRect&, int);
  };
  const Button buttons[] = {
      {TWidgetPart::Move, scene.Layout.Move, DrawMovePicture},
      {TWidgetPart::Menu, scene.Layout.Menu, DrawMenuPicture},
      {TWidgetPart::Hide, scene.Layout.Hide, DrawHidePicture},
      {TWidgetPart::Close, scene.Layout.Close, DrawClosePicture},
  };
  for (const Button& b : buttons) {
    const RECT r = ToRECT(b.box);
    ::FillRect(dc, &r, face.get());
    b.draw(dc, b.box, dpi);
    // Flat buttons: a frame in the text colour only while the mouse is over them, twice
    // as wide while pressed. A frame of one colour shows all its edges on any window colour.
    if (b.part == TWidgetPart::Move || scene.Hot != b.part) continue;
    const int width = ScaleForDpi(scene.Pressed == b.part ? 2 : 1, dpi);
    FrameBox(dc, r, std::max(width, 1), brush.get());
  }
}
