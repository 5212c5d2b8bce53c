#include "cpuinfo/cxCpuValues.h"

#include <cmath>
#include <cstdio>

namespace cx {

std::string TCpuBoolean::AsYesNo() const { return CpuText(value_ ? IDS_CPU_YES : IDS_CPU_NO); }
std::string TCpuBoolean::AsTrueFalse() const { return CpuText(value_ ? IDS_CPU_TRUE : IDS_CPU_FALSE); }
std::string TCpuBoolean::AsOnOff() const { return CpuText(value_ ? IDS_CPU_ON : IDS_CPU_OFF); }

std::string TCpuNumber::AsString() const { return std::to_string(value_); }
Ref<ICpuWord> TCpuNumber::HighWord() const { return std::make_shared<TCpuWord>(static_cast<uint16_t>(value_ >> 16)); }
Ref<ICpuWord> TCpuNumber::LowWord() const { return std::make_shared<TCpuWord>(static_cast<uint16_t>(value_)); }

uint8_t TCpuNumber::BitCount() const {
  uint8_t n = 0;
  for (uint8_t i = 0; i < 32; ++i)
    if (Bit(i)->Value()) ++n;
  return n;
}

Ref<ICpuBoolean> TCpuNumber::Bit(uint8_t index) const { return MakeCpuBoolean((value_ >> (index % 32)) & 1u); }
std::string TCpuNumber::AsSize() const { return FormatCpuSize(value_); }
std::string TCpuNumber::AsHex() const { return FormatCpuHex(value_); }
std::string TCpuNumber::AsSpeed() const { return FormatCpuSpeed(value_); }
std::string TCpuNumber::AsChars() const { return FormatCpuChars(value_); }
std::string TCpuNumber::AsVersion() const { return FormatCpuVersion(value_); }

std::string FormatCpuDecimal1(double value, const CpuNumberFormat& format) {
  // Tenths as a whole number, rounded half away from zero, then grouped by hand so the
  // separators are the caller's and not the C library's locale.
  double tenths = std::round(std::fabs(value) * 10.0);
  auto whole = static_cast<unsigned long long>(tenths / 10.0);
  auto fraction = static_cast<unsigned>(tenths - static_cast<double>(whole) * 10.0);
  std::string digits = std::to_string(whole);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += format.thousandsSeparator;
    grouped += digits[i];
  }
  std::string out = value < 0 && tenths != 0 ? "-" : "";
  return out + grouped + format.decimalSeparator + std::to_string(fraction);
}

std::string FormatCpuSize(uint64_t v, const CpuNumberFormat& format) {
  if (v < 1024) return FillText(CpuText(IDS_CPU_FMT_BYTES), {std::to_string(v)});
  if (v < 1048576) return FillText(CpuText(IDS_CPU_FMT_KB), {FormatCpuDecimal1(static_cast<double>(v) / 1024.0, format)});
  if (v < 1073741824) return FillText(CpuText(IDS_CPU_FMT_MB), {FormatCpuDecimal1(static_cast<double>(v) / 1048576.0, format)});
  return FillText(CpuText(IDS_CPU_FMT_GB), {FormatCpuDecimal1(static_cast<double>(v) / 1073741824.0, format)});
}

std::string FormatCpuSpeed(uint32_t megahertz, const CpuNumberFormat& format) {
  if (megahertz >= 1000)
    return FillText(CpuText(IDS_CPU_FMT_GHZ), {FormatCpuDecimal1(megahertz / 1000.0, format)});
  return FillText(CpuText(IDS_CPU_FMT_MHZ), {std::to_string(megahertz)});
}

std::string FormatHex8(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(value));
  return buffer;
}

std::string FormatCpuHex(uint32_t value) { return "$" + FormatHex8(value); }

std::string FormatCpuChars(uint32_t value) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

std::string FormatCpuVersion(uint32_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%u.%u.%02u", static_cast<unsigned>(value / 1000),
                static_cast<unsigned>((value % 1000) / 100), static_cast<unsigned>(value % 100));
  return buffer;
}

}  // namespace cx
