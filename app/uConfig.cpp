#include "app/uConfig.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include "app/uIniFile.h"

TConfig Config;
std::filesystem::path ConfigFileName;
bool ConfigSaved = false;

namespace {

namespace fs = std::filesystem;

using TFieldRef = std::variant<bool TConfig::*, std::uint8_t TConfig::*, std::uint16_t TConfig::*,
                               std::int32_t TConfig::*>;

struct TConfigField {
  const char* section;
  const char* key;
  TFieldRef field;
};

constexpr char kGeneral[] = "General";
constexpr char kLocation[] = "Location";
constexpr char kColors[] = "Colors";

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
    {kColors, "BackgroundColor", &TConfig::BackgroundColor},
    {kColors, "GraphCPUColor1", &TConfig::GraphCPUColor1},
    {kColors, "GraphCPUColor2", &TConfig::GraphCPUColor2},
    {kColors, "GraphCPUColor3", &TConfig::GraphCPUColor3},
    {kColors, "GraphCPUColor4", &TConfig::GraphCPUColor4},
    {kColors, "GraphMemoryColor", &TConfig::GraphMemoryColor},
    {kColors, "BarColor", &TConfig::BarColor},
    {kColors, "TextColor", &TConfig::TextColor},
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

std::optional<std::string> ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

bool IsReadOnly(const fs::path& file) {
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  if (ec || !fs::exists(st)) return false;
  return (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// The new text goes to a file of its own beside the old one, which is replaced only
// when the new one is complete: a failure part-way never leaves a truncated file.
bool ReplaceFile(const fs::path& file, const std::string& text) {
  fs::path temp = file;
  temp += ".tmp";
  std::error_code ec;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

fs::path ConfigFileNameFor(const fs::path& executable) {
  fs::path p = executable;
  p.replace_extension(".ini");
  return p;
}

void LoadConfigFrom(const fs::path& file, TConfig& config) {
  try {
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    const std::optional<std::string> text = ReadWholeFile(file);
    if (!text) return;
    const TIniFile ini(*text);
    for (const TConfigField& f : kConfigFields) {
      const std::optional<std::string> raw = ini.Read(f.section, f.key);
      if (!raw) continue;
      if (const std::optional<std::int32_t> v = ParseIniInteger(*raw))
        std::visit(TStoreValue{config, *v}, f.field);
    }
  } catch (...) {
    // A settings file never stops the program: what was read so far stays in force.
  }
}

bool SaveConfigTo(const fs::path& file, const TConfig& config) {
  try {
    // A read-only file is the user's way of pinning the settings: leave it as it is.
    if (IsReadOnly(file)) return false;
    TIniFile ini;
    std::error_code ec;
    if (fs::exists(file, ec)) {
      const std::optional<std::string> old = ReadWholeFile(file);
      // Unreadable now but present: rewriting would drop what it holds.
      if (!old) return false;
      ini.Parse(*old);
    }
    for (const TConfigField& f : kConfigFields) ini.Write(f.section, f.key, ValueText(config, f.field));
    return ReplaceFile(file, ini.Text());
  } catch (...) {
    return false;
  }
}

void LoadConfig() { LoadConfigFrom(ConfigFileName, Config); }

void SaveConfig() {
  if (ConfigSaved) return;
  ConfigSaved = true;
  SaveConfigTo(ConfigFileName, Config);
}
