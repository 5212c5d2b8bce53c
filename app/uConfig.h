#pragma once
// The process-wide settings record and its INI file beside the executable.
//
// Config is written only on the GUI thread; the monitor and clock-speed threads read
// single byte or 16-bit fields of it once per cycle (see ReadShared below).

#include <cstdint>
#include <filesystem>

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

  bool operator==(const TConfig&) const = default;
};

extern TConfig Config;

// Full path of the settings file; set once at program initialisation.
extern std::filesystem::path ConfigFileName;

// Set by the first SaveConfig of the process: the file is written at most once per run.
extern bool ConfigSaved;

// Fills Config from ConfigFileName; a missing or unreadable file leaves the values in force.
void LoadConfig();
// Writes Config to ConfigFileName once per process; failures are silent.
void SaveConfig();

// The settings file of an executable: its path with the extension replaced by ".ini"
// (appended when it has none).
std::filesystem::path ConfigFileNameFor(const std::filesystem::path& executable);
// The file operations under LoadConfig / SaveConfig, for any record and path. Both
// swallow every error; SaveConfigTo returns whether the file now holds `config`.
void LoadConfigFrom(const std::filesystem::path& file, TConfig& config);
bool SaveConfigTo(const std::filesystem::path& file, const TConfig& config);

// A field of Config read from a background thread: one untorn load, seen from the
// thread's next cycle after the GUI thread changed it.
template <class T>
inline T ReadShared(const T& field) {
  return __atomic_load_n(&field, __ATOMIC_RELAXED);
}
template <class T>
inline void WriteShared(T& field, T value) {
  __atomic_store_n(&field, value, __ATOMIC_RELAXED);
}
