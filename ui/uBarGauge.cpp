#include "ui/uBarGauge.h"

#include <algorithm>
#include <cmath>

void TBarGauge::SetValue(int value) { value_ = std::clamp(value, kMin, kMax); }

int TBarGauge::ValueForLoad(double load) {
  if (!(load > kMin)) return kMin;  // also NaN
  if (load >= kMax) return kMax;
  // The default rounding mode rounds halves to the even neighbour.
  return static_cast<int>(std::nearbyint(load));
}

int TBarGauge::FillRows(int height) const {
  if (height <= 0) return 0;
  return static_cast<int>((static_cast<long long>(height) * value_ * 2 + kMax) / (2 * kMax));
}

TBarGauge::TValueInk TBarGauge::ValueInk(int textTop, int textBottom, int fillTop) const {
  const auto key = static_cast<std::uint32_t>(backColor_);
  const std::uint32_t overBack = AvoidColorKey(static_cast<std::uint32_t>(textColor_), key);
  const std::uint32_t overBar = static_cast<std::uint32_t>(TextOnBarColor());
  if (fillTop <= textTop || fillTop >= textBottom) return {overBack, overBar, false, 0};
  // The value straddles the fill's top.
  const bool mostlyOverBack = fillTop - textTop >= textBottom - fillTop;
  const std::uint32_t ink = mostlyOverBack ? overBack : overBar;
  const auto other = static_cast<std::uint32_t>(mostlyOverBack ? foreColor_ : backColor_);
  const bool halo = ContrastRatio(ink, other) < kValueMinContrast;
  return {ink, ink, halo, halo ? TextColorOn(ink, key) : 0};
}

std::wstring TBarGauge::Text() const { return std::to_wstring(value_) + L"%"; }
