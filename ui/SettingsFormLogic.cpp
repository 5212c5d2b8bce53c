#include "ui/SettingsFormLogic.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "base/uFillText.h"

int FindNamedColor(std::uint32_t color) {
  color &= 0xFFFFFFu;
  for (std::size_t i = 0; i < kNamedColors.size(); ++i) {
    if (kNamedColors[i].Value == color) return static_cast<int>(i);
  }
  return -1;
}

namespace {
constexpr std::uint32_t kHotShift = 1, kHotControl = 2, kHotAlt = 4, kHotExt = 8;
constexpr std::uint32_t kModAlt = 1, kModControl = 2, kModShift = 4, kModWin = 8;

struct ModifierPair {
  std::uint32_t Field;
  std::uint32_t Register;
};
constexpr ModifierPair kModifierPairs[] = {
    {kHotShift, kModShift}, {kHotControl, kModControl}, {kHotAlt, kModAlt}, {kHotExt, kModWin}};
}  // namespace

std::uint32_t HotKeyFieldToRegisterModifiers(std::uint32_t hotkeyFlags) {
  std::uint32_t result = 0;
  for (const auto& pair : kModifierPairs) {
    if (hotkeyFlags & pair.Field) result |= pair.Register;
  }
  return result;
}

std::uint32_t RegisterModifiersToHotKeyField(std::uint32_t modFlags) {
  std::uint32_t result = 0;
  for (const auto& pair : kModifierPairs) {
    if (modFlags & pair.Register) result |= pair.Field;
  }
  return result;
}

std::optional<int> ParseSpinField(std::string_view text, int min, int max) {
  // The up-down control writes grouped thousands ("1,000") unless told otherwise; accept
  // the separator so that a value set by the arrows reads back.
  std::string digits;
  for (char c : text) {
    if (c == ',' || c == ' ') continue;
    digits.push_back(c);
  }
  if (digits.empty()) return std::nullopt;
  int value = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  if (ec != std::errc{} || ptr != end) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

int SpinFieldOnLeaving(std::string_view text, int min, int max, int current) {
  if (ParseSpinField(text, min, max)) return *ParseSpinField(text, min, max);
  // Out of range: the same digits read without the range, then brought in.
  if (const auto wide = ParseSpinField(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
    return std::clamp(*wide, min, max);
  return std::clamp(current, min, max);
}

std::string SizeRangeText(std::string_view pattern, int minWidth, int maxWidth, int minHeight, int maxHeight) {
  return FillText(pattern, {std::to_string(minWidth), std::to_string(maxWidth), std::to_string(minHeight),
                            std::to_string(maxHeight)});
}

std::string ProcessorsShownText(std::string_view pattern, int lines, int processors) {
  if (processors <= lines) return {};
  return FillText(pattern, {std::to_string(lines), std::to_string(processors)});
}

std::string AutoRunFailureText(std::string_view errorCaption, std::string_view errorMessage) {
  std::string text = "Failed to apply system settings.";
  text += "\r\r";
  text += errorCaption;
  text += ": ";
  text += errorMessage;
  text += "\r\r";
  text += "(Try to start the program as administrator to apply these settings)";
  return text;
}

std::vector<int> PeakThresholdChoices(int stored) {
  std::vector<int> choices = {0, 50, 60, 70, 80, 90, 95, 100};
  if (std::find(choices.begin(), choices.end(), stored) == choices.end())
    choices.insert(std::upper_bound(choices.begin(), choices.end(), stored), stored);
  return choices;
}
