#pragma once
// The process-wide settings record and its INI file beside the executable.
//
// Config is written only on the GUI thread; the monitor and clock-speed threads read a
// few of its fields once per cycle (see ReadShared below).

#include <atomic>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "app/uFiles.h"

// How the processor load is counted. Time: the share of wall time a processor was busy
// ("% Processor Time"). Utility: that busy time scaled by the clock against the nominal
// one, capped at 100 ("% Processor Utility", Windows 8 and later); where the system has no
// such counter the monitor counts Time. In the file: "Time" / "Utility".
enum class TLoadMeasure : std::uint8_t { Time, Utility };
// The sets of the eight colours the [Colors] section can take by name (`Theme`). Custom
// is the user's own colours; System follows the Windows app mode (Light or Dark).
enum class TColorTheme : std::uint8_t { Custom, Classic, Light, Dark, System };
// The name in the file ("Classic" ...); an unknown name reads as Custom.
const char* ColorThemeName(TColorTheme theme);
TColorTheme ColorThemeFromName(std::string_view name);

struct TConfig {
  // [General]
  bool FirstLaunch = true;
  bool AlwaysOnTop = true;
  std::uint16_t Rate = 500;        // sampling period, milliseconds
  std::uint16_t GraphLength = 80;  // points kept per chart line
  bool AlphaBlend = true;
  std::uint8_t AlphaBlendValue = 200;
  bool Transparency = true;
  bool ThickerGraph = true;
  bool LockForm = false;
  bool UpdateSpeed = true;
  bool DisplayMemory = true;
  bool MemoryAsPercentage = true;
  bool NumericTrayIcons = false;
  bool HideTrayWhenVisible = false;
  bool AutoHideControls = true;
  bool HideBarGraph = false;
  bool ShowFreeMemory = false;
  bool UsePhysicalMemory = true;
  bool DisplayEachCPU = false;
  bool AppTrayMode = false;
  std::int32_t AppModeHotkey = 122;          // virtual-key code (F11); 0 = none
  std::int32_t AppModeHotkeyModifiers = 3;   // RegisterHotKey flags: 1 Alt, 2 Ctrl, 4 Shift, 8 Win
  std::uint8_t PeakThreshold = 90;           // per cent a load peak starts at; 0 = no log
  TLoadMeasure LoadMeasure = TLoadMeasure::Utility;
  // [Location]
  std::int32_t PosX = 0;
  std::int32_t PosY = 0;
  std::int32_t PosWidth = 250;
  std::int32_t PosHeight = 105;
  // [Colors], 0x00BBGGRR
  std::int32_t BackgroundColor = 0x00FFFFFF;
  std::int32_t GraphCPUColor1 = 0x00800000;
  std::int32_t GraphCPUColor2 = 0x00800000;
  std::int32_t GraphCPUColor3 = 0x00800000;
  std::int32_t GraphCPUColor4 = 0x00800000;
  std::int32_t GraphMemoryColor = 0x00F0CAA6;
  std::int32_t BarColor = 0x00800000;
  std::int32_t TextColor = 0x00000000;
  // A file written on first launch takes System; one with colours and no Theme is Custom.
  TColorTheme Theme = TColorTheme::System;

  bool operator==(const TConfig&) const = default;
};

extern TConfig Config;

// Full path of the settings file; set once at program initialisation.
extern TNativePath ConfigFileName;

// Set by the first SaveConfig of the process: the file is written at most once per run,
// unless ReopenConfigSave clears it.
extern bool ConfigSaved;

// What became of a save.
struct TConfigSaveResult {
  enum class TFault {
    None,        // the file holds the settings (also when it already did)
    ReadOnly,    // a read-only file, left as it is
    NotAFile,    // a folder or some other thing stands at the file's name
    Unreadable,  // the file is there but could not be read: rewriting would drop it
    NotWritten,  // no write could take the whole new text; the old file is whole
  };
  TFault fault = TFault::None;
  TFileError error = 0;  // the system's code of the failing step, when there was one
  bool Saved() const { return fault == TFault::None; }
  explicit operator bool() const { return Saved(); }
};

// Fills Config from ConfigFileName; a missing or unreadable file leaves the values in
// force. A temporary file that a save left behind (the process ended part-way) goes.
void LoadConfig();
// Writes Config to ConfigFileName once per process; what became of it, for the caller
// to tell the user. A call after the first does nothing and reports nothing.
TConfigSaveResult SaveConfig();
// The end of the session that a save was made for did not come (a log-off was
// cancelled): the run goes on, and its next close saves again.
void ReopenConfigSave();

// The settings file of an executable: its path with the extension replaced by ".ini"
// (appended when it has none).
TNativePath ConfigFileNameFor(const TNativePath& executable);
// The temporary file through which the settings file is replaced.
TNativePath ConfigTempFileFor(const TNativePath& file);

// How SaveConfigTo reaches the disk. A test puts its own in place of the live one to play
// what the process may not do (a folder the user cannot write to, a full disk). Each
// call returns the system's code of its failure, 0 on success.
class IConfigFileSystem {
 public:
  virtual ~IConfigFileSystem() = default;
  // Creates or truncates `file` and writes `text` as the whole of it.
  virtual TFileError WriteWhole(const TNativePath& file, std::string_view text) = 0;
  // Writes `bytes` into the existing `file` at `offset`, growing it where they reach past
  // its end, and has them on the disk before it returns.
  virtual TFileError WriteAt(const TNativePath& file, std::uint64_t offset, std::string_view bytes) = 0;
  // Cuts the existing `file` to `size` bytes.
  virtual TFileError Resize(const TNativePath& file, std::uint64_t size) = 0;
  // Puts the file `from` in the place of `to`.
  virtual TFileError Replace(const TNativePath& from, const TNativePath& to) = 0;
  // Deletes `file` when it is a file (whatever else stands at that name is the user's).
  virtual void Remove(const TNativePath& file) = 0;
};
IConfigFileSystem& LiveConfigFileSystem();

// The file operations under LoadConfig / SaveConfig, for any record and path. Neither
// raises. Colours are read as their low 24 bits. A save goes through a temporary file
// beside the old one; when that cannot be made or put in place, the file is rewritten in
// place, and only when the whole new text is known to fit: room for it is taken first,
// so a full disk leaves the old file whole. A file that already holds what would be
// written is not written. A colour whose stored text already reads as the value to save
// keeps that text. The file is written in the encoding it was read in (see uIniFile.h).
void LoadConfigFrom(const TNativePath& file, TConfig& config);
TConfigSaveResult SaveConfigTo(const TNativePath& file, const TConfig& config,
                               IConfigFileSystem& files = LiveConfigFileSystem());
// Removes the temporary file of `file` that a save ended part-way left behind.
void RemoveStaleConfigTemp(const TNativePath& file, IConfigFileSystem& files = LiveConfigFileSystem());

// The ranges the settings window offers for the window's size, opacity and rate. A file may
// hold anything; the widget brings these values into range where it uses them, while
// Config keeps what the file holds until the user changes it.
inline constexpr int kMinFormWidth = 170;
inline constexpr int kMaxFormWidth = 1000;
inline constexpr int kMinFormHeight = 70;
inline constexpr int kMaxFormHeight = 1000;
inline constexpr int kMinAlphaBlendValue = 50;
// The sampling period, as the rate slider offers it; the monitor samples at the stored
// Rate brought into this range.
inline constexpr int kMinUsableRate = 100;
inline constexpr int kMaxUsableRate = 2000;
std::uint16_t UsableRate(std::uint16_t storedRate);
int UsableFormWidth(const TConfig& config);
int UsableFormHeight(const TConfig& config);
std::uint8_t UsableAlphaBlendValue(const TConfig& config);
// The points kept per chart line, as the length slider offers them.
inline constexpr int kMinGraphLength = 10;
inline constexpr int kMaxGraphLength = 100;
std::uint16_t UsableGraphLength(const TConfig& config);
// The peak log's threshold: 0 (off) or within 50..100, whatever the file holds.
inline constexpr int kMinPeakThreshold = 50;
int UsablePeakThreshold(int stored);

// --- the settings the monitor and clock-speed threads read ----------------------------
// Rate, DisplayMemory, UsePhysicalMemory, LoadMeasure and PeakThreshold (monitor),
// UpdateSpeed and AppTrayMode (clock speed). The threads read them with ReadShared; once the threads may run, every
// write of them goes through WriteShared (both relaxed std::atomic_ref accesses: the
// thread sees the new value from its next cycle). The GUI thread, their only writer, may
// read them plainly. No other field is touched off the GUI thread, so no other field
// goes through these.
namespace config_detail {
template <auto A, auto B>
constexpr bool SameField() {
  if constexpr (std::is_same_v<decltype(A), decltype(B)>) {
    return A == B;
  } else {
    return false;
  }
}
template <class>
struct FieldOf;
template <class T>
struct FieldOf<T TConfig::*> {
  using type = T;
};
}  // namespace config_detail

template <auto Field>
concept ThreadReadSetting =
    config_detail::SameField<Field, &TConfig::Rate>() || config_detail::SameField<Field, &TConfig::DisplayMemory>() ||
    config_detail::SameField<Field, &TConfig::UsePhysicalMemory>() ||
    config_detail::SameField<Field, &TConfig::UpdateSpeed>() ||
    config_detail::SameField<Field, &TConfig::AppTrayMode>() ||
    config_detail::SameField<Field, &TConfig::LoadMeasure>() ||
    config_detail::SameField<Field, &TConfig::PeakThreshold>();

// `settings` is the record the thread was given (Config in the program).
template <auto Field>
  requires ThreadReadSetting<Field>
inline auto ReadShared(const TConfig& settings) {
  using T = typename config_detail::FieldOf<decltype(Field)>::type;
  static_assert(std::atomic_ref<T>::is_always_lock_free);
  // atomic_ref takes no const object; a load leaves it as it is.
  return std::atomic_ref<T>(const_cast<T&>(settings.*Field)).load(std::memory_order_relaxed);
}

template <auto Field>
  requires ThreadReadSetting<Field>
inline void WriteShared(typename config_detail::FieldOf<decltype(Field)>::type value) {
  using T = typename config_detail::FieldOf<decltype(Field)>::type;
  static_assert(std::atomic_ref<T>::is_always_lock_free);
  std::atomic_ref<T>(Config.*Field).store(value, std::memory_order_relaxed);
}

// Writes a setting from the GUI thread by the rule above: through WriteShared for the
// settings the threads read, a plain store for the rest.
template <auto Field>
inline void StoreSetting(typename config_detail::FieldOf<decltype(Field)>::type value) {
  if constexpr (ThreadReadSetting<Field>) {
    WriteShared<Field>(value);
  } else {
    Config.*Field = value;
  }
}
