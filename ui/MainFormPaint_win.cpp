#include "ui/MainFormPaint_win.h"

#include <algorithm>

#include "base/uResStrings_win.h"
#include "ui/uBarGauge.h"
#include "ui/uBarGauge_win.h"
#include "ui/uStripChart.h"
#include "ui/uStripChart_win.h"
#include "ui/ui_res.h"

namespace {

RECT ToRect(const TBox& b) { return {b.Left, b.Top, b.Right(), b.Bottom()}; }

// A font of `points` at the widget's `dpi`, not the system's: the widget is laid out at
// the DPI of its monitor.
UniqueFont MakeFont(const wchar_t* face, int points, int weight, int dpi) {
  LOGFONTW lf{};
  lf.lfHeight = -::MulDiv(points, dpi, 72);
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = NONANTIALIASED_QUALITY;  // no fringe of mixed colours around the colour key
  ::lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
  return UniqueFont(::CreateFontIndirectW(&lf));
}

// The labels start at their box's left edge, as at the design size, and grow to the right.
void DrawLabel(HDC dc, const TBox& box, const std::wstring& text) {
  RECT r = ToRect(box);
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
}

// The pictures of the control buttons, drawn with the pen and brush selected in `dc`
// inside the button's box; S scales a design length to the widget's DPI.
int S(int design, int dpi) { return ScaleForDpi(design, dpi); }

void DrawMovePicture(HDC dc, const TBox& b, int dpi) {
  const int cx = b.Left + b.Width / 2;
  const int cy = b.Top + b.Height / 2;
  const int r = S(6, dpi);
  const int a = S(3, dpi);  // the arrow heads
  ::MoveToEx(dc, cx - r, cy, nullptr);
  ::LineTo(dc, cx + r + 1, cy);
  ::MoveToEx(dc, cx, cy - r, nullptr);
  ::LineTo(dc, cx, cy + r + 1);
  const POINT heads[4][3] = {
      {{cx - r, cy}, {cx - r + a, cy - a}, {cx - r + a, cy + a}},
      {{cx + r, cy}, {cx + r - a, cy - a}, {cx + r - a, cy + a}},
      {{cx, cy - r}, {cx - a, cy - r + a}, {cx + a, cy - r + a}},
      {{cx, cy + r}, {cx - a, cy + r - a}, {cx + a, cy + r - a}},
  };
  for (const auto& head : heads) ::Polygon(dc, head, 3);
}

void DrawMenuPicture(HDC dc, const TBox& b, int dpi) {
  const int left = b.Left + S(3, dpi);
  const int right = b.Right() - S(3, dpi);
  for (int i = 0; i < 3; ++i) {
    const int y = b.Top + S(6 + 4 * i, dpi);
    ::MoveToEx(dc, left, y, nullptr);
    ::LineTo(dc, right, y);
  }
}

void DrawHidePicture(HDC dc, const TBox& b, int dpi) {
  const RECT bar{b.Left + S(3, dpi), b.Top + S(12, dpi), b.Right() - S(3, dpi), b.Top + S(15, dpi)};
  ::Rectangle(dc, bar.left, bar.top, bar.right, bar.bottom);
}

void DrawClosePicture(HDC dc, const TBox& b, int dpi) {
  const int cx = b.Left + b.Width / 2;
  const int cy = b.Top + b.Height / 2;
  const int r = S(4, dpi);
  for (int d = 0; d < S(2, dpi); ++d) {  // two design pixels thick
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
  labelFont_ = MakeFont(L"MS Sans Serif", 8, FW_BOLD, dpi);
  axisFont_ = MakeFont(L"MS Sans Serif", 8, FW_NORMAL, dpi);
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
    if (!frame_) return false;
  }
  PaintScene(frame_.DC(), width, height, scene);
  ::GdiFlush();  // the pixels are read next
  return true;
}

void TMainFormPainter::Paint(HWND hwnd, const TMainFormScene& scene) {
  PaintScope paint(hwnd);
  if (!DrawFrame(hwnd, scene)) return;
  const RECT& r = paint.rect();
  ::BitBlt(paint.dc(), r.left, r.top, r.right - r.left, r.bottom - r.top, frame_.DC(), r.left, r.top, SRCCOPY);
  presented_.Presented(frame_.Bits(), frame_.Width(), frame_.Height(), {r.left, r.top, r.right, r.bottom});
}

bool TMainFormPainter::Present(HWND hwnd, const TMainFormScene& scene) {
  if (!DrawFrame(hwnd, scene)) return false;
  const TFrameRect changed = presented_.Changed(frame_.Bits(), frame_.Width(), frame_.Height());
  if (changed.Empty()) return false;
  WindowDc window(hwnd);
  if (!window.get()) return false;
  ::BitBlt(window.get(), changed.Left, changed.Top, changed.Right - changed.Left, changed.Bottom - changed.Top,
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
  presented_.Forget();
}

void TMainFormPainter::PaintScene(HDC dc, int width, int height, const TMainFormScene& scene) {
  // The window colour, which is also the colour key: what stays of it is see-through.
  UniqueBrush back(::CreateSolidBrush(static_cast<COLORREF>(scene.WindowColor)));
  const RECT all{0, 0, width, height};
  ::FillRect(dc, &all, back.get());

  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, static_cast<COLORREF>(scene.TextColor));
  {
    SelectScope font(dc, labelFont_.get());
    DrawLabel(dc, scene.Layout.CpuSpeedLabel, scene.CpuSpeedText);
    if (scene.MemoryLabelVisible) DrawLabel(dc, scene.Layout.MemoryLabel, scene.MemoryText);
  }
  {
    SelectScope font(dc, axisFont_.get());
    PaintStripChart(dc, ToRect(scene.Layout.Chart), scene.Chart, axisFont_.get());
  }
  if (!scene.HideBarGraph) PaintBarGauge(dc, ToRect(scene.Layout.Gauge), scene.Gauge, labelFont_.get());
  if (scene.SplashVisible) {
    SelectScope font(dc, labelFont_.get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, static_cast<COLORREF>(scene.TextColor));
    RECT r = ToRect(scene.Layout.Splash);
    const std::wstring text = ResString(IDS_WIDGET_SPLASH, L"Zembra");
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (scene.ControlsVisible) PaintButtons(dc, scene);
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
    const TBox& box;
    void (*draw)(HDC, const TBox&, int);
  };
  const Button buttons[] = {
      {TWidgetPart::Move, scene.Layout.Move, DrawMovePicture},
      {TWidgetPart::Menu, scene.Layout.Menu, DrawMenuPicture},
      {TWidgetPart::Hide, scene.Layout.Hide, DrawHidePicture},
      {TWidgetPart::Close, scene.Layout.Close, DrawClosePicture},
  };
  for (const Button& b : buttons) {
    const RECT r = ToRect(b.box);
    ::FillRect(dc, &r, face.get());
    b.draw(dc, b.box, dpi);
    // Flat buttons: a frame in the text colour only while the mouse is over them, twice
    // as wide while pressed. A frame of one colour shows all its edges on any window colour.
    if (b.part == TWidgetPart::Move || scene.Hot != b.part) continue;
    const int width = ScaleForDpi(scene.Pressed == b.part ? 2 : 1, dpi);
    FrameBox(dc, r, std::max(width, 1), brush.get());
  }
}
