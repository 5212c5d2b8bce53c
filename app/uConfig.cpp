#include "app/uConfig.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

#include "app/uFiles.h"
#include "app/uIniFile.h"

TConfig Config;
TNativePath ConfigFileName;
bool ConfigSaved = false;

namespace {


using TFieldRef = std::variant<bool TConfig::*, std::uint8_t TConfig::*, std::uint16_t TConfig::*,
                               std::int32_t TConfig::*>;

struct TConfigField {
  const char* section;
  const char* key;
  TFieldRef field;
  bool colour = false;  // 0x00BBGGRR: only the low 24 bits count
};

constexpr std::int32_t kColourBits = 0x00FFFFFF;

constexpr char kGeneral[] = "General";
constexpr char kLocation[] = "Location";
constexpr char kColors[] = "Colors";
constexpr char kThemeKey[] = "Theme";
constexpr const char* kThemeNames[] = {"Custom", "Classic", "Light", "Dark", "System"};

// The 34 entries in the order in which the file is written.
const TConfigField kConfigFields[] = {
    {kGeneral, "FirstLaunch", &TConfig::FirstLaunch},
    {kGeneral, "AlwaysOnTop", &TConfig::AlwaysOnTop},
    {kGeneral, "Rate", &TConfig::Rate},
    {kGeneral, "GraphLength", &TConfig::GraphLength},
    {kGeneral, "AlphaBlend", &TConfig::AlphaBlend},
    {kGeneral, "AlphaBlendValue", &TConfig::AlphaBlendValue},
    {kGeneral, "Transparency", &TConfig::Transparency},
    {kGeneral, "ThickerGraph", &TConfig::ThickerGraph},
    {kGeneral, "LockForm", &TConfig::LockForm},
    {kGeneral, "UpdateSpeed", &TConfig::UpdateSpeed},
    {kGeneral, "DisplayMemory", &TConfig::DisplayMemory},
    {kGeneral, "MemoryAsPercentage", &TConfig::MemoryAsPercentage},
    {kGeneral, "HideBarGraph", &TConfig::HideBarGraph},
    {kGeneral, "NumericTrayIcons", &TConfig::NumericTrayIcons},
    {kGeneral, "HideTrayWhenVisible", &TConfig::HideTrayWhenVisible},
    {kGeneral, "AutoHideControls", &TConfig::AutoHideControls},
    {kGeneral, "ShowFreeMemory", &TConfig::ShowFreeMemory},
    {kGeneral, "UsePhysicalMemory", &TConfig::UsePhysicalMemory},
    {kGeneral, "DisplayEachCPU", &TConfig::DisplayEachCPU},
    {kGeneral, "AppTrayMode", &TConfig::AppTrayMode},
    {kGeneral, "AppModeHotkey", &TConfig::AppModeHotkey},
    {kGeneral, "AppModeHotkeyModifiers", &TConfig::AppModeHotkeyModifiers},
    {kLocation, "PosX", &TConfig::PosX},
    {kLocation, "PosY", &TConfig::PosY},
    {kLocation, "PosWidth", &TConfig::PosWidth},
    {kLocation, "PosHeight", &TConfig::PosHeight},
    {kColors, "BackgroundColor", &TConfig::BackgroundColor, true},
    {kColors, "GraphCPUColor1", &TConfig::GraphCPUColor1, true},
    {kColors, "GraphCPUColor2", &TConfig::GraphCPUColor2, true},
    {kColors, "GraphCPUColor3", &TConfig::GraphCPUColor3, true},
    {kColors, "GraphCPUColor4", &TConfig::GraphCPUColor4, true},
    {kColors, "GraphMemoryColor", &TConfig::GraphMemoryColor, true},
    {kColors, "BarColor", &TConfig::BarColor, true},
    {kColors, "TextColor", &TConfig::TextColor, true},
};
static_assert(std::size(kConfigFields) == 34);

// Narrowing keeps the low bits of the value read; booleans are any non-zero value.
struct TStoreValue {
  TConfig& config;
  std::int32_t value;
  void operator()(bool TConfig::*f) const { config.*f = value != 0; }
  void operator()(std::uint8_t TConfig::*f) const {
    config.*f = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
  }
  void operator()(std::uint16_t TConfig::*f) const {
    config.*f = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
  }
  void operator()(std::int32_t TConfig::*f) const { config.*f = value; }
};

std::string ValueText(const TConfig& config, const TFieldRef& ref) {
  return std::visit([&](auto f) { return std::to_string(static_cast<std::int32_t>(config.*f)); },
                    ref);
}

// A colour of the file that reads as the colour in `config` ("-1" for white): the user
// did not change it, so its text stays.
bool StoredColourIs(const TIniFile& ini, const TConfigField& f, const TConfig& config) {
  const std::optional<std::string> raw = ini.Read(f.section, f.key);
  if (!raw) return false;
  const std::optional<std::int32_t> v = ParseIniInteger(*raw);
  return v && (*v & kColourBits) == config.*std::get<std::int32_t TConfig::*>(f.field);
}

class TLiveConfigFileSystem final : public IConfigFileSystem {
 public:
  bool WriteWhole(const TNativePath& file, std::string_view text) override {
    return WriteFileBytes(file, text);
  }
  bool Replace(const TNativePath& from, const TNativePath& to) override { return RenameFile(from, to); }
  void Remove(const TNativePath& file) override {
    // Only a file of ours: whatever else stands at that name is the user's.
    if (IsRegularFile(file)) RemoveFile(file);
  }
};

// The new text goes to a file of its own beside the old one, which is replaced only
// when the new one is complete: a failure part-way never leaves a truncated file. A
// folder the user may not write to (while the file itself is writable) allows no such
// file; then the old file is rewritten in place.
bool ReplaceFile(const TNativePath& file, const std::string& text, IConfigFileSystem& files) {
  // (Spelt in the path's own characters: no conversion.)
  static constexpr TNativePath::value_type kTempExtension[] = {'.', 't', 'm', 'p', 0};
  const TNativePath temp = file + kTempExtension;
  if (files.WriteWhole(temp, text)) {
    if (files.Replace(temp, file)) return true;
  }
  files.Remove(temp);
  return files.WriteWhole(file, text);
}

}  // namespace

const char* ColorThemeName(TColorTheme theme) {
  const auto i = static_cast<std::size_t>(theme);
  return i < std::size(kThemeNames) ? kThemeNames[i] : kThemeNames[0];
}

TColorTheme ColorThemeFromName(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kThemeNames); ++i) {
    const std::string_view n = kThemeNames[i];
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return (a | 0x20) == (b | 0x20); }))
      return static_cast<TColorTheme>(i);
  }
  return TColorTheme::Custom;
}

TNativePath ConfigFileNameFor(const TNativePath& executable) {
  static constexpr TNativePath::value_type kIniExtension[] = {'.', 'i', 'n', 'i', 0};
  return WithExtension(executable, kIniExtension);
}

void LoadConfigFrom(const TNativePath& file, TConfig& config) {
  try {
    if (!PathExists(file)) return;
    const std::optional<std::string> text = ReadFileBytes(file);
    if (!text) return;
    const TIniFile ini(*text);
    bool colours = false;
    for (const TConfigField& f : kConfigFields) {
      const std::optional<std::string> raw = ini.Read(f.section, f.key);
      if (!raw) continue;
      colours = colours || f.colour;
      if (const std::optional<std::int32_t> v = ParseIniInteger(*raw))
        std::visit(TStoreValue{config, f.colour ? (*v & kColourBits) : *v}, f.field);
    }
    // Colours stored before there were themes are the user's own.
    if (const std::optional<std::string> theme = ini.Read(kColors, kThemeKey))
      config.Theme = ColorThemeFromName(*theme);
    else if (colours)
      config.Theme = TColorTheme::Custom;
  } catch (...) {
    // A settings file never stops the program: what was read so far stays in force.
  }
}

bool SaveConfigTo(const TNativePath& file, const TConfig& config, IConfigFileSystem& files) {
  try {
    // A read-only file is the user's way of pinning the settings: leave it as it is.
    if (IsReadOnlyFile(file)) return false;
    TIniFile ini;
    if (PathExists(file)) {
      const std::optional<std::string> old = ReadFileBytes(file);
      // Unreadable now but present: rewriting would drop what it holds.
      if (!old) return false;
      ini.Parse(*old);
    }
    for (const TConfigField& f : kConfigFields) {
      if (f.colour && StoredColourIs(ini, f, config)) continue;
      ini.Write(f.section, f.key, ValueText(config, f.field));
    }
    ini.Write(kColors, kThemeKey, ColorThemeName(config.Theme));
    return ReplaceFile(file, ini.Text(), files);
  } catch (...) {
    return false;
  }
}

IConfigFileSystem& LiveConfigFileSystem() {
  static TLiveConfigFileSystem live;
  return live;
}

int UsableFormWidth(const TConfig& config) {
  return std::clamp<int>(config.PosWidth, kMinFormWidth, kMaxFormWidth);
}

int UsableFormHeight(const TConfig& config) {
  return std::clamp<int>(config.PosHeight, kMinFormHeight, kMaxFormHeight);
}

std::uint8_t UsableAlphaBlendValue(const TConfig& config) {
  return std::max<std::uint8_t>(config.AlphaBlendValue, kMinAlphaBlendValue);
}

void LoadConfig() { LoadConfigFrom(ConfigFileName, Config); }

void SaveConfig() {
  if (ConfigSaved) return;
  ConfigSaved = true;
  SaveConfigTo(ConfigFileName, Config);
}

void ReopenConfigSave() { ConfigSaved = false; }
