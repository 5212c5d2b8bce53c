// Library start-up on Windows: texts from the executable's STRINGTABLE.
#include <windows.h>

#include "base/uResStrings_win.h"
#include "cpuinfo/cxCpuTexts.h"
#include "cpuinfo/cxCpuTexts_win.h"

namespace cx {
namespace {

std::optional<std::string> LocaleText(LCTYPE what) {
  wchar_t buffer[8] = {};
  int n = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, what, buffer, static_cast<int>(std::size(buffer)));
  if (n <= 1) return std::nullopt;
  return Narrow(std::wstring(buffer, static_cast<size_t>(n - 1)));
}

}  // namespace

void LoadCpuTextsFromResources() {
  LoadCpuTexts([](uint16_t id) -> std::optional<std::string> {
    std::wstring text = ResString(id, L"");
    if (text.empty()) return std::nullopt;
    return Narrow(text);
  });
  CpuNumberFormat format;
  if (auto d = LocaleText(LOCALE_SDECIMAL)) format.decimalSeparator = *d;
  if (auto t = LocaleText(LOCALE_STHOUSAND)) format.thousandsSeparator = *t;
  SetCpuFormat(format);
}

}  // namespace cx
