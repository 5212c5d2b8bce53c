#include "ui/uTrayReadout.h"

#include <cmath>

std::wstring TrayTipText(int cpu, int memory, std::wstring_view cpuLabel,
                         std::wstring_view memoryLabel) {
  std::wstring tip(cpuLabel);
  tip += L": " + std::to_wstring(cpu) + L"%";
  if (memory >= 0) {
    tip += L"\r\n";
    tip += memoryLabel;
    tip += L": " + std::to_wstring(memory) + L"%";
  }
  return tip;
}

std::wstring CutTrayTip(std::wstring_view tip) {
  return std::wstring(tip.substr(0, std::min(tip.size(), kTrayTipMaxLength)));
}

int TrayIconIndex(int iconCount, int cpu) {
  if (iconCount <= 0) return 0;
  // Computed as the readout always has: in floating point, rounded half to even.
  const double index = std::nearbyint((iconCount - 1) * (cpu * 0.01));
  if (index < 0) return 0;
  if (index >= iconCount) return iconCount - 1;
  return static_cast<int>(index);
}
