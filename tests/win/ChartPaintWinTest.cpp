// The chart and gauge drawn with GDI into a widget-sized bitmap: transparent back wall,
// line widths, the gauge's fill. The pictures are also written as BMP files under the
// build folder (tray-render/) for a look by eye.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/WinHandles_win.h"
#include "ui/uBarGauge_win.h"
#include "ui/uDrawnIcons_win.h"
#include "ui/uStripChart_win.h"

namespace {

constexpr COLORREF kKey = RGB(255, 255, 255);  // the window colour, which is the colour key
constexpr COLORREF kGrid = RGB(0xC0, 0xC0, 0xC0);
constexpr RECT kChartRect{0, 24, 217, 100};
constexpr RECT kGaugeRect{217, 26, 249, 99};

// A top-down 32-bit bitmap in a memory DC, as the widget's back buffer.
class TCanvas {
 public:
  TCanvas(int width, int height, COLORREF fill) : width_(width), height_(height), dc_(::CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader = Header();
    void* bits = nullptr;
    bitmap_.reset(::CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<std::uint32_t*>(bits);
    old_ = ::SelectObject(dc_.get(), bitmap_.get());
    const RECT all{0, 0, width, height};
    UniqueBrush brush(::CreateSolidBrush(fill));
    ::FillRect(dc_.get(), &all, brush.get());
  }
  ~TCanvas() { ::SelectObject(dc_.get(), old_); }
  HDC Dc() const { return dc_.get(); }
  COLORREF Pixel(int x, int y) const {
    ::GdiFlush();
    const std::uint32_t p = bits_[y * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  void Replace(COLORREF from, COLORREF to) {
    ::GdiFlush();
    for (int i = 0; i < width_ * height_; ++i) {
      const std::uint32_t p = bits_[i];
      if (RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == from)
        bits_[i] = (GetRValue(to) << 16) | (GetGValue(to) << 8) | GetBValue(to);
    }
  }
  // Writes a BMP file; the folder is created when missing.
  void Save(const std::string& name) const {
    ::GdiFlush();
    const std::string dir = std::string("Z:") + ZEMBRA_BINARY_DIR + "/tray-render";
    ::CreateDirectoryA(dir.c_str(), nullptr);
    const std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    const BITMAPINFOHEADER header = Header();
    const DWORD dataSize = static_cast<DWORD>(width_ * height_ * 4);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + dataSize;
    std::fwrite(&file, sizeof(file), 1, f);
    std::fwrite(&header, sizeof(header), 1, f);
    std::fwrite(bits_, dataSize, 1, f);
    std::fclose(f);
  }

 private:
  BITMAPINFOHEADER Header() const {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = width_;
    h.biHeight = -height_;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    return h;
  }
  int width_;
  int height_;
  UniqueMemoryDc dc_;
  UniqueBitmap bitmap_;
  std::uint32_t* bits_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

UniqueFont WidgetFont(bool bold) {
  WindowDc screen(nullptr);
  return UniqueFont(::CreateFontW(-::MulDiv(8, ::GetDeviceCaps(screen.get(), LOGPIXELSY), 72), 0, 0, 0,
                                  bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"));
}

TStripChart SampleChart() {
  TStripChart chart;
  chart.SetColor(0, RGB(0xA6, 0xCA, 0xF0));  // memory
  chart.SetColor(1, RGB(0x00, 0x00, 0x80));
  chart.SetColor(2, RGB(0xC0, 0x00, 0x00));
  chart.SetColor(3, RGB(0x00, 0x80, 0x00));
  chart.SetColor(4, RGB(0xFF, 0x80, 0x00));
  chart.SetLineWidth(2);
  std::vector<double> loads(4);
  TChartSample s;
  s.ProcessorCount = 4;
  s.DisplayEachCpu = true;
  s.DisplayMemory = true;
  for (int x = 1; x <= 120; ++x) {
    for (int k = 0; k < 4; ++k) loads[static_cast<std::size_t>(k)] = 50 + 40 * std::sin(x * 0.08 + k * 1.3) * (k ? 0.6 : 1.0);
    s.X = x;
    s.ProcessorLoads = loads;
    s.MemoryLoad = 62;
    chart.AddSample(s, 80);
  }
  return chart;
}

TEST(ChartPaintWin, EmptyChartPaintsOnlyAxisGridAndLabels) {
  TCanvas canvas(257, 105, kKey);
  TStripChart chart;
  UniqueFont font = WidgetFont(false);
  PaintStripChart(canvas.Dc(), kChartRect, chart, font.get());
  // Right of the labels, every pixel is the key colour, the grid or the axis (text colour
  // black): nothing is painted behind the lines.
  int grid = 0;
  for (int y = kChartRect.top; y < kChartRect.bottom; ++y)
    for (int x = 40; x < kChartRect.right; ++x) {
      const COLORREF p = canvas.Pixel(x, y);
      if (p == kGrid) ++grid;
      ASSERT_TRUE(p == kKey || p == kGrid) << x << "," << y << " " << std::hex << p;
    }
  EXPECT_GT(grid, 6 * 150) << "six grid lines";
  // The labels are there, left of the plot.
  int ink = 0;
  for (int y = kChartRect.top; y < kChartRect.bottom; ++y)
    for (int x = 0; x < 25; ++x) ink += canvas.Pixel(x, y) != kKey;
  EXPECT_GT(ink, 30);
}

TEST(ChartPaintWin, LineWidthFollowsThickerGraph) {
  for (const int width : {1, 2}) {
    SCOPED_TRACE(width);
    TCanvas canvas(257, 105, kKey);
    TStripChart chart;
    const COLORREF red = RGB(255, 0, 0);
    chart.SetColor(1, static_cast<std::int32_t>(red));
    chart.SetLineWidth(width);
    for (int x = 1; x <= 10; ++x) chart.Add(1, x, 50, 80);
    PaintStripChart(canvas.Dc(), kChartRect, chart, nullptr);
    int rows = 0;
    for (int y = kChartRect.top; y < kChartRect.bottom; ++y) rows += canvas.Pixel(120, y) == red;
    EXPECT_EQ(rows, width);
  }
}

TEST(ChartPaintWin, GaugeFillsFromTheBottom) {
  TCanvas canvas(257, 105, kKey);
  TBarGauge gauge;
  gauge.SetBackColor(static_cast<std::int32_t>(RGB(255, 255, 255)));
  gauge.SetForeColor(static_cast<std::int32_t>(RGB(0, 0, 0x80)));
  gauge.SetValue(37);
  UniqueFont bold = WidgetFont(true);
  PaintBarGauge(canvas.Dc(), kGaugeRect, gauge, bold.get());
  const int height = kGaugeRect.bottom - kGaugeRect.top;
  const int fillTop = kGaugeRect.bottom - gauge.FillRows(height);
  for (int y = kGaugeRect.top; y < kGaugeRect.bottom; ++y)
    ASSERT_EQ(canvas.Pixel(kGaugeRect.left, y), y >= fillTop ? RGB(0, 0, 0x80) : RGB(255, 255, 255)) << y;
  int text = 0;  // the value is printed in the middle
  for (int y = kGaugeRect.top; y < kGaugeRect.bottom; ++y)
    for (int x = kGaugeRect.left + 2; x < kGaugeRect.right - 2; ++x) {
      const COLORREF p = canvas.Pixel(x, y);
      text += p != RGB(255, 255, 255) && p != RGB(0, 0, 0x80);
    }
  EXPECT_GT(text, 10);

  // All the text over the bar: its letters are not the key colour, which would cut them
  // out of the window.
  gauge.SetValue(100);
  PaintBarGauge(canvas.Dc(), kGaugeRect, gauge, bold.get());
  int onBar = 0;
  for (int y = kGaugeRect.top; y < kGaugeRect.bottom; ++y)
    for (int x = kGaugeRect.left; x < kGaugeRect.right; ++x) {
      const COLORREF p = canvas.Pixel(x, y);
      ASSERT_NE(p, kKey) << x << "," << y;
      onBar += p != RGB(0, 0, 0x80);
    }
  EXPECT_GT(onBar, 10);
}

// Not a check: pictures of the widget's chart and gauge and of the tray icons.
TEST(ChartPaintWin, RendersPicturesForALook) {
  TCanvas widget(257, 105, kKey);
  TStripChart chart = SampleChart();
  UniqueFont font = WidgetFont(false);
  UniqueFont bold = WidgetFont(true);
  PaintStripChart(widget.Dc(), kChartRect, chart, font.get());
  TBarGauge gauge;
  gauge.SetValue(63);
  PaintBarGauge(widget.Dc(), kGaugeRect, gauge, bold.get());
  widget.Save("widget.bmp");
  widget.Replace(kKey, RGB(0x3A, 0x6E, 0xA5));  // as on a desktop, the key colour cut out
  widget.Save("widget-on-desktop.bmp");

  TCanvas icons(16 * 4 * 12 + 11 * 4, 2 * 64 + 12, RGB(0x80, 0x80, 0x80));
  TPercentageIconList numbers;
  numbers.SetFont(MenuFont());
  numbers.Build(16, 16);
  TColorBarIconList bars;
  bars.Build(16, 16);
  const int numberIndexes[] = {0, 5, 8, 10, 37, 50, 88, 99, 100};
  const int barIndexes[] = {0, 1, 3, 6, 7, 9, 11, 12, 14, 16};
  int x = 0;
  for (int n : numberIndexes) {
    UniqueIcon icon;
    numbers.GetIcon(n, icon);
    ::DrawIconEx(icons.Dc(), x, 4, icon.get(), 64, 64, 0, nullptr, DI_NORMAL);
    x += 68;
  }
  x = 0;
  for (int n : barIndexes) {
    UniqueIcon icon;
    bars.GetIcon(n, icon);
    ::DrawIconEx(icons.Dc(), x, 72, icon.get(), 64, 64, 0, nullptr, DI_NORMAL);
    x += 68;
  }
  icons.Save("icons.bmp");
}

}  // namespace
