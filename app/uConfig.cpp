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

// The 35 entries in the order in which the file is written.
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
    {kGeneral, "PeakThreshold", &TConfig::PeakThreshold},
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
static_assert(std::size(kConfigFields) == 35);

// The one key whose value is a word, not a number.
constexpr char kLoadMeasureKey[] = "LoadMeasure";

// ASCII letters compared without case.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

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
  TFileError WriteWhole(const TNativePath& file, std::string_view text) override {
    return WriteFileBytes(file, text) ? 0 : FailureCode();
  }
  TFileError WriteAt(const TNativePath& file, std::uint64_t offset, std::string_view bytes) override {
    return WriteFileBytesAt(file, offset, bytes) ? 0 : FailureCode();
  }
  TFileError Resize(const TNativePath& file, std::uint64_t size) override {
    return ResizeFile(file, size) ? 0 : FailureCode();
  }
  TFileError Replace(const TNativePath& from, const TNativePath& to) override {
    return RenameFile(from, to) ? 0 : FailureCode();
  }
  void Remove(const TNativePath& file) override {
    if (IsRegularFile(file)) RemoveFile(file);
  }

 private:
  // A failure is never reported as success, even when the system gave no code.
  static TFileError FailureCode() {
    const TFileError code = LastFileError();
    return code != 0 ? code : kUnknownFailure;
  }
  static constexpr TFileError kUnknownFailure = 0xFFFFFFFFu;
};

TConfigSaveResult Failed(TConfigSaveResult::TFault fault, TFileError error = 0) { return {fault, error}; }

// The file rewritten in place, never left shorter than it was: room for the whole new
// text is taken first, by writing zeros after the old text (blank to the reader, should
// they stay), and the old text is overwritten only once they are on the disk. When that
// fails the file is cut back to its old length.
TFileError RewriteInPlace(const TNativePath& file, std::size_t oldSize, std::string_view bytes,
                          IConfigFileSystem& files) {
  if (bytes.size() > oldSize) {
    const std::string room(bytes.size() - oldSize, '\0');
    if (const TFileError e = files.WriteAt(file, oldSize, room)) {
      files.Resize(file, oldSize);
      return e;
    }
  }
  if (const TFileError e = files.WriteAt(file, 0, bytes)) return e;
  return bytes.size() < oldSize ? files.Resize(file, bytes.size()) : 0;
}

// The new text goes to a file of its own beside the old one, which is replaced only
// when the new one is complete: a failure part-way never leaves a truncated file. A
// folder the user may not write to (while the file itself is writable) allows no such
// file; then the old file is rewritten in place. `old` is the file's content, none when
// there is no file yet.
TFileError ReplaceFile(const TNativePath& file, const std::optional<std::string>& old, const std::string& bytes,
                       IConfigFileSystem& files) {
  const TNativePath temp = ConfigTempFileFor(file);
  TFileError error = files.WriteWhole(temp, bytes);
  if (error == 0) {
    error = files.Replace(temp, file);
    if (error == 0) return 0;
  }
  files.Remove(temp);
  if (old) return RewriteInPlace(file, old->size(), bytes, files);
  // No file yet, so nothing to lose: a new one written part-way goes again.
  error = files.WriteWhole(file, bytes);
  if (error) files.Remove(file);
  return error;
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

TNativePath ConfigTempFileFor(const TNativePath& file) {
  // (Spelt in the path's own characters: no conversion.)
  static constexpr TNativePath::value_type kTempExtension[] = {'.', 't', 'm', 'p', 0};
  return file + kTempExtension;
}

void RemoveStaleConfigTemp(const TNativePath& file, IConfigFileSystem& files) {
  // The temporary file replaces the settings file only once it is complete, so one that
  // is left over is never the only copy of anything.
  files.Remove(ConfigTempFileFor(file));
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
    if (const std::optional<std::string> raw = ini.Read(kGeneral, kLoadMeasureKey)) {
      if (SameLetters(*raw, "Time")) config.LoadMeasure = TLoadMeasure::Time;
      if (SameLetters(*raw, "Utility")) config.LoadMeasure = TLoadMeasure::Utility;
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

TConfigSaveResult SaveConfigTo(const TNativePath& file, const TConfig& config, IConfigFileSystem& files) {
  using TFault = TConfigSaveResult::TFault;
  try {
    std::optional<std::string> old;
    if (PathExists(file)) {
      if (!IsRegularFile(file)) return Failed(TFault::NotAFile);
      old = ReadFileBytes(file);
      // Unreadable now but present: rewriting would drop what it holds.
      if (!old) return Failed(TFault::Unreadable, LastFileError());
    }
    TIniFile ini;
    if (old) ini.Parse(*old);
    for (const TConfigField& f : kConfigFields) {
      if (f.colour && StoredColourIs(ini, f, config)) continue;
      ini.Write(f.section, f.key, ValueText(config, f.field));
    }
    ini.Write(kGeneral, kLoadMeasureKey, config.LoadMeasure == TLoadMeasure::Time ? "Time" : "Utility");
    ini.Write(kColors, kThemeKey, ColorThemeName(config.Theme));
    const std::string bytes = IniFileBytesFromText(ini.Text(), old ? IniEncodingOf(*old) : TIniEncoding::Bytes);
    if (old && *old == bytes) return {};
    // A read-only file is the user's way of pinning the settings: it stays as it is.
    if (IsReadOnlyFile(file)) return Failed(TFault::ReadOnly);
    if (const TFileError e = ReplaceFile(file, old, bytes, files)) return Failed(TFault::NotWritten, e);
    return {};
  } catch (...) {
    return Failed(TFault::NotWritten);
  }
}

IConfigFileSystem& LiveConfigFileSystem() {
  static TLiveConfigFileSystem live;
  return live;
}

std::uint16_t UsableRate(std::uint16_t storedRate) {
  return static_cast<std::uint16_t>(std::clamp<int>(storedRate, kMinUsableRate, kMaxUsableRate));
}

int UsableFormWidth(const TConfig& config) {
  return std::clamp<int>(config.PosWidth, kMinFormWidth, kMaxFormWidth);
}

int UsableFormHeight(const TConfig& config) {
  return std::clamp<int>(config.PosHeight, kMinFormHeight, kMaxFormHeight);
}

std::uint16_t UsableGraphLength(const TConfig& config) {
  return static_cast<std::uint16_t>(std::clamp<int>(config.GraphLength, kMinGraphLength, kMaxGraphLength));
}

std::uint8_t UsableAlphaBlendValue(const TConfig& config) {
  return std::max<std::uint8_t>(config.AlphaBlendValue, kMinAlphaBlendValue);
}

int UsablePeakThreshold(int stored) {
  if (stored <= 0) return 0;
  return std::clamp(stored, kMinPeakThreshold, 100);
}

void LoadConfig() {
  RemoveStaleConfigTemp(ConfigFileName);
  LoadConfigFrom(ConfigFileName, Config);
}

TConfigSaveResult SaveConfig() {
  if (ConfigSaved) return {};
  ConfigSaved = true;
  return SaveConfigTo(ConfigFileName, Config);
}

void ReopenConfigSave() { ConfigSaved = false; }
