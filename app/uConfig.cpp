#include "app/uConfig.h"

#include <algorithm>
#include <fstream>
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
  bool colour = false;  // 0x00BBGGRR: only the low 24 bits count
};

constexpr std::int32_t kColourBits = 0x00FFFFFF;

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

std::optional<std::string> ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    text.append(buffer, static_cast<size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
  return text;
}

class TLiveConfigFileSystem final : public IConfigFileSystem {
 public:
  bool WriteWhole(const fs::path& file, std::string_view text) override {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return static_cast<bool>(out);
  }
  bool Replace(const fs::path& from, const fs::path& to) override {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
  }
  void Remove(const fs::path& file) override {
    // Only a file of ours: whatever else stands at that name is the user's.
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) fs::remove(file, ec);
  }
};

bool IsReadOnly(const fs::path& file) {
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  if (ec || !fs::exists(st)) return false;
  return (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// The new text goes to a file of its own beside the old one, which is replaced only
// when the new one is complete: a failure part-way never leaves a truncated file. A
// folder the user may not write to (while the file itself is writable) allows no such
// file; then the old file is rewritten in place.
bool ReplaceFile(const fs::path& file, const std::string& text, IConfigFileSystem& files) {
  fs::path temp = file;
  temp += ".tmp";
  if (files.WriteWhole(temp, text)) {
    if (files.Replace(temp, file)) return true;
  }
  files.Remove(temp);
  return files.WriteWhole(file, text);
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
        std::visit(TStoreValue{config, f.colour ? (*v & kColourBits) : *v}, f.field);
    }
  } catch (...) {
    // A settings file never stops the program: what was read so far stays in force.
  }
}

bool SaveConfigTo(const fs::path& file, const TConfig& config, IConfigFileSystem& files) {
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
    for (const TConfigField& f : kConfigFields) {
      if (f.colour && StoredColourIs(ini, f, config)) continue;
      ini.Write(f.section, f.key, ValueText(config, f.field));
    }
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
