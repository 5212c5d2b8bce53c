#pragma once
// A widget-sized picture in memory for the chart, gauge and icon painters: a top-down
// 32-bit DIB section selected into a memory DC, whose pixels can be read and written to
// a BMP file. Shared by the paint tests and the picture tool.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/WinHandles_win.h"

// A top-down 32-bit bitmap in a memory DC, as the widget's back buffer.
class TDibCanvas {
 public:
  TDibCanvas(int width, int height, COLORREF fill) : width_(width), height_(height), dc_(::CreateCompatibleDC(nullptr)) {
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
  ~TDibCanvas() { ::SelectObject(dc_.get(), old_); }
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
  // Writes the picture as a BMP file; false when the file cannot be written.
  bool Save(const std::string& path) const {
    ::GdiFlush();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const BITMAPINFOHEADER header = Header();
    const DWORD dataSize = static_cast<DWORD>(width_ * height_ * 4);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + dataSize;
    std::fwrite(&file, sizeof(file), 1, f);
    std::fwrite(&header, sizeof(header), 1, f);
    const bool written = std::fwrite(bits_, dataSize, 1, f) == 1;
    return std::fclose(f) == 0 && written;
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

// The widget's label font, at 8 points for the screen.
inline UniqueFont WidgetFont(bool bold) {
  WindowDc screen(nullptr);
  return UniqueFont(::CreateFontW(-::MulDiv(8, ::GetDeviceCaps(screen.get(), LOGPIXELSY), 72), 0, 0, 0,
                                  bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"));
}
