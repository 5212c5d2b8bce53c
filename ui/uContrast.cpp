#include "ui/uContrast.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(std::uint32_t channel) {
  const double c = static_cast<double>(channel & 0xFF) / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(std::uint32_t color) {
  // 0x00BBGGRR: red is the low byte.
  return 0.2126 * Linear(color) + 0.7152 * Linear(color >> 8) + 0.0722 * Linear(color >> 16);
}

double ContrastRatio(std::uint32_t a, std::uint32_t b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::uint32_t AvoidColorKey(std::uint32_t color, std::uint32_t colorKey) {
  color &= 0xFFFFFF;
  return color == (colorKey & 0xFFFFFF) ? color ^ 0x010101 : color;
}

std::uint32_t TextColorOn(std::uint32_t background, std::uint32_t colorKey) {
  constexpr std::uint32_t kWhite = 0xFFFFFF;
  constexpr std::uint32_t kBlack = 0x000000;
  const std::uint32_t best = ContrastRatio(kWhite, background) >= ContrastRatio(kBlack, background) ? kWhite : kBlack;
  return AvoidColorKey(best, colorKey);
}

std::uint32_t GridColorOn(std::uint32_t background, std::uint32_t colorKey) {
  std::uint32_t grid = kGridSilver;
  if (ContrastRatio(kGridSilver, background) < kGridMinContrast)
    grid = ContrastRatio(kGridGrey, background) >= ContrastRatio(kGridLight, background) ? kGridGrey : kGridLight;
  return AvoidColorKey(grid, colorKey);
}
