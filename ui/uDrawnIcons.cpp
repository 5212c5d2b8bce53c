#include "ui/uDrawnIcons.h"

#include <algorithm>
#include <cmath>

void FillBackground(TIconSurface& surface, std::uint32_t color) {
  surface.FillRect(0, 0, surface.Width(), surface.Height(), color);
}

void DrawCenteredText(TIconSurface& surface, std::wstring_view text) {
  const TTextExtent extent = surface.TextExtent(text);
  // Integer division truncates toward zero, also for text wider than the icon.
  surface.DrawText((surface.Width() - extent.Cx) / 2, (surface.Height() - extent.Cy) / 2, text);
}

int FitFontSize(TIconSurface& surface, int boxWidth, int boxHeight, std::wstring_view text) {
  constexpr int kMaxSize = 100;
  int best = 1;
  for (int size = 1; size <= kMaxSize; ++size) {
    surface.SetFontSize(size);
    const TTextExtent extent = surface.TextExtent(text);
    if (extent.Cx > boxWidth || extent.Cy > boxHeight) break;
    best = size;
  }
  return best;
}

void TPercentageIconDrawing::DrawIcon(int index, TIconSurface& surface) {
  static constexpr std::array<std::wstring_view, 3> kSamples{L"8", L"88", L"100"};
  if (!fontSizesFitted_) {
    surface.SelectFont(Font());
    for (std::size_t k = 0; k < kSamples.size(); ++k)
      fontSizes_[k] = FitFontSize(surface, surface.Width() - 2, surface.Height() - 2, kSamples[k]);
    fontSizesFitted_ = true;
  }
  const std::wstring text = std::to_wstring(index);
  // Sizes are kept for 1, 2 and 3 characters: a text of length n takes entry n - 1.
  const std::size_t slot = std::clamp<std::size_t>(text.size(), 1, fontSizes_.size()) - 1;
  surface.SelectFont(Font());
  surface.SetFontSize(fontSizes_[slot]);
  surface.SetFontColor(kTextColor);
  FillBackground(surface, kBackgroundColor);
  DrawCenteredText(surface, text);
}

std::uint32_t TColorBarIconDrawing::BarColor(int barHeight, int height) {
  const int t = (height - 1) / 3;
  const int level = barHeight - 2;
  if (level < t) return kGreen;
  if (level < 2 * t) return kOrange;
  return kRed;
}

void TColorBarIconDrawing::DrawIcon(int index, TIconSurface& surface) {
  const int width = surface.Width();
  const int height = surface.Height();
  const int outline = OutlineWidth(height);
  const int inner = InnerHeight(height);
  FillBackground(surface, kOutline);
  surface.FillRect(outline, outline, width - outline, height - outline, kBackgroundColor);
  const int bar = std::clamp(index, 0, inner);
  const int bottom = height - outline;
  if (bar >= 1) surface.FillRect(outline, bottom - bar, width - outline, bottom, BarColor(bar, inner));
}

TMemoryIconSurface::TMemoryIconSurface(int width, int height, double charWidthPerPoint,
                                       double lineHeightPerPoint)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      charWidthPerPoint_(charWidthPerPoint),
      lineHeightPerPoint_(lineHeightPerPoint),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

void TMemoryIconSurface::FillRect(int left, int top, int right, int bottom, std::uint32_t color) {
  brushColor_ = color;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) pixels_[static_cast<std::size_t>(y * width_ + x)] = color;
}

void TMemoryIconSurface::SelectFont(const TIconFont* font) {
  if (font) selectedFont_ = font;
}

TTextExtent TMemoryIconSurface::TextExtent(std::wstring_view text) {
  return {static_cast<int>(std::lround(charWidthPerPoint_ * fontSize_ * static_cast<double>(text.size()))),
          static_cast<int>(std::lround(lineHeightPerPoint_ * fontSize_))};
}

void TMemoryIconSurface::DrawText(int x, int y, std::wstring_view text) {
  const TTextExtent extent = TextExtent(text);
  const std::uint32_t brush = brushColor_;
  FillRect(x, y, x + extent.Cx, y + extent.Cy, fontColor_);
  brushColor_ = brush;  // drawing text leaves the brush as it was
  lastText_ = {x, y, fontSize_, std::wstring(text)};
}
