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

std::wstring TBarGauge::Text() const { return std::to_wstring(value_) + L"%"; }
