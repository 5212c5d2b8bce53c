#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "app/uConfig.h"
#include "app/uIniFile.h"

namespace {

namespace fs = std::filesystem;

// The file written from the defaults, entry by entry from the settings tables.
const char kDefaultFile[] =
    "[General]\r\n"
    "FirstLaunch=1\r\nAlwaysOnTop=1\r\nRate=500\r\nGraphLength=80\r\nAlphaBlend=1\r\n"
    "AlphaBlendValue=200\r\nTransparency=1\r\nThickerGraph=1\r\nLockForm=0\r\nUpdateSpeed=1\r\n"
    "DisplayMemory=1\r\nMemoryAsPercentage=1\r\nHideBarGraph=0\r\nNumericTrayIcons=0\r\n"
    "HideTrayWhenVisible=0\r\nAutoHideControls=1\r\nShowFreeMemory=0\r\nUsePhysicalMemory=1\r\n"
    "DisplayEachCPU=0\r\nAppTrayMode=0\r\nAppModeHotkey=122\r\nAppModeHotkeyModifiers=3\r\n"
    "PeakThreshold=90\r\nLoadMeasure=Utility\r\n"
    "\r\n"
    "[Location]\r\n"
    "PosX=0\r\nPosY=0\r\nPosWidth=250\r\nPosHeight=105\r\n"
    "\r\n"
    "[Colors]\r\n"
    "BackgroundColor=16777215\r\nGraphCPUColor1=8388608\r\nGraphCPUColor2=8388608\r\n"
    "GraphCPUColor3=8388608\r\nGraphCPUColor4=8388608\r\nGraphMemoryColor=15780518\r\n"
    "BarColor=8388608\r\nTextColor=0\r\nTheme=System\r\n"
    "\r\n";

class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(ZEMBRA_BINARY_DIR) / "config-test" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "Zembra.ini";
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(file_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  void Write(const std::string& text) {
    std::ofstream(file_, std::ios::binary) << text;
  }
  std::string Read() const {
    std::ifstream in(file_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  TConfig Loaded() const {
    TConfig c;
    LoadConfigFrom(file_, c);
    return c;
  }

  fs::path dir_, file_;
};

TEST_F(ConfigFile, NoFileKeepsDefaultsAndSaveWritesEveryEntry) {
  EXPECT_EQ(Loaded(), TConfig{});
  EXPECT_TRUE(SaveConfigTo(file_, TConfig{}));
  EXPECT_EQ(Read(), kDefaultFile);
  EXPECT_FALSE(fs::exists(dir_ / "Zembra.ini.tmp"));
}

TEST_F(ConfigFile, ValuesAreNarrowedToTheFieldWidthAndNotRangeChecked) {
  Write(
      "[General]\r\nRate=$3E8\r\nGraphLength=70000\r\nAlphaBlendValue=300\r\nDisplayMemory=2\r\n"
      "LockForm=-1\r\nAlwaysOnTop=0\r\nAppModeHotkey=0x41\r\n"
      "[Location]\r\nPosWidth=3000\r\nPosX=-20\r\n"
      "[Colors]\r\nTextColor=$FFFFFFFF\r\nBarColor=-16777216\r\nGraphCPUColor2=0x7F123456\r\n");
  TConfig expected;
  expected.Rate = 1000;
  expected.GraphLength = 70000 & 0xFFFF;
  expected.AlphaBlendValue = 44;
  expected.DisplayMemory = true;
  expected.LockForm = true;
  expected.AlwaysOnTop = false;
  expected.AppModeHotkey = 0x41;
  expected.PosWidth = 3000;
  expected.PosX = -20;
  // Colours keep their low 24 bits: a colour key must be able to match a pixel.
  expected.TextColor = 0x00FFFFFF;
  expected.BarColor = 0;
  expected.GraphCPUColor2 = 0x00123456;
  expected.Theme = TColorTheme::Custom;  // colours and no theme: the user's own
  EXPECT_EQ(Loaded(), expected);
}

TEST_F(ConfigFile, ValuesThatAreNoNumbersKeepTheDefault) {
  Write("[General]\r\nRate=fast\r\nGraphLength=\r\nAlphaBlend=yes\r\n[Location]\r\nPosWidth=0x\r\n");
  EXPECT_EQ(Loaded(), TConfig{});
}

TEST_F(ConfigFile, BooleanTwoIsWrittenBackAsOne) {
  Write("[General]\r\nDisplayMemory=2\r\n");
  ASSERT_TRUE(SaveConfigTo(file_, Loaded()));
  EXPECT_NE(Read().find("\r\nDisplayMemory=1\r\n"), std::string::npos);
}

TEST_F(ConfigFile, SaveKeepsUnknownEntriesInPlaceAndDropsComments) {
  Write(
      "; my notes\r\n"
      "[General]\r\n"
      "rate=1000\r\n"
      "MyOwnKey=keep me\r\n"
      "\r\n"
      "[Plugins]\r\n"
      "; comment inside\r\n"
      "Path=C:\\x\\\xE9\r\n");
  TConfig config = Loaded();
  EXPECT_EQ(config.Rate, 1000);
  ASSERT_TRUE(SaveConfigTo(file_, config));
  const std::string text = Read();
  // Rate stays first, in the program's spelling; the program's other entries follow the
  // file's own ones; the unknown section keeps its place before the added sections.
  EXPECT_EQ(text.rfind("[General]\r\nRate=1000\r\nMyOwnKey=keep me\r\nFirstLaunch=1\r\n", 0), 0u)
      << text;
  const size_t plugins = text.find("[Plugins]\r\nPath=C:\\x\\\xE9\r\n\r\n");
  ASSERT_NE(plugins, std::string::npos) << text;
  EXPECT_LT(plugins, text.find("[Location]"));
  EXPECT_EQ(text.find(';'), std::string::npos);
  EXPECT_EQ(Loaded(), config);
}

TEST_F(ConfigFile, RoundTripOfEveryField) {
  TConfig config;
  config.FirstLaunch = false;
  config.AlwaysOnTop = false;
  config.Rate = 65535;
  config.GraphLength = 10;
  config.AlphaBlendValue = 255;
  config.NumericTrayIcons = true;
  config.HideBarGraph = true;
  config.AppTrayMode = true;
  config.AppModeHotkey = 0;
  config.AppModeHotkeyModifiers = 8;
  config.PosX = -1920;
  config.PosY = INT32_MIN;
  config.PosHeight = INT32_MAX;
  config.GraphCPUColor3 = 0x00123456;
  config.BarColor = 0x00FFFFFF;
  ASSERT_TRUE(SaveConfigTo(file_, config));
  EXPECT_EQ(Loaded(), config);
}

// The load measure is a word in the file; one it does not know leaves the default.
TEST_F(ConfigFile, LoadMeasureIsReadAndWrittenAsItsName) {
  struct Case {
    const char* text;
    TLoadMeasure loaded;
    const char* written;
  };
  const Case cases[] = {{"Time", TLoadMeasure::Time, "Time"},
                        {"utility", TLoadMeasure::Utility, "Utility"},
                        {"1", TLoadMeasure::Utility, "Utility"},
                        {"busy", TLoadMeasure::Utility, "Utility"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Write(std::string("[General]\r\nLoadMeasure=") + c.text + "\r\n");
    const TConfig config = Loaded();
    EXPECT_EQ(config.LoadMeasure, c.loaded);
    ASSERT_TRUE(SaveConfigTo(file_, config));
    EXPECT_NE(Read().find(std::string("\r\nLoadMeasure=") + c.written + "\r\n"), std::string::npos) << Read();
    EXPECT_EQ(Loaded(), config);
  }
}

TEST_F(ConfigFile, ReadOnlyFileStaysUnchanged) {
  const std::string old = "[General]\r\nRate=1000\r\n";
  Write(old);
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  TConfig config = Loaded();
  EXPECT_EQ(config.Rate, 1000);
  config.Rate = 200;
  EXPECT_EQ(SaveConfigTo(file_, config).fault, TConfigSaveResult::TFault::ReadOnly);
  EXPECT_EQ(Read(), old);
  EXPECT_FALSE(fs::exists(dir_ / "Zembra.ini.tmp"));
}

// The file system of a folder the user may not write to, holding a file the user may
// write: no new file can be made beside it, the file itself can be rewritten in place,
// where each file holds at most `room` bytes (a full disk: a write past it stops at the
// limit and fails part-way).
class TLockedFolder final : public IConfigFileSystem {
 public:
  static constexpr TFileError kNoRoom = 28, kDenied = 13;
  explicit TLockedFolder(TNativePath writable) : writable_(std::move(writable)) {}
  TFileError WriteWhole(const TNativePath& file, std::string_view text) override {
    if (file != writable_ || !allowInPlace) return kDenied;
    const std::string_view fits = text.substr(0, room);
    if (const TFileError e = LiveConfigFileSystem().WriteWhole(file, fits)) return e;
    return fits.size() == text.size() ? 0 : kNoRoom;
  }
  TFileError WriteAt(const TNativePath& file, std::uint64_t offset, std::string_view bytes) override {
    if (file != writable_ || !allowInPlace) return kDenied;
    const std::size_t fits = offset >= room ? 0 : std::min<std::size_t>(bytes.size(), room - offset);
    if (const TFileError e = LiveConfigFileSystem().WriteAt(file, offset, bytes.substr(0, fits))) return e;
    return fits == bytes.size() ? 0 : kNoRoom;
  }
  TFileError Resize(const TNativePath& file, std::uint64_t size) override {
    return LiveConfigFileSystem().Resize(file, size);
  }
  TFileError Replace(const TNativePath&, const TNativePath&) override { return kDenied; }
  void Remove(const TNativePath& file) override { LiveConfigFileSystem().Remove(file); }
  bool allowInPlace = true;
  std::size_t room = SIZE_MAX;

 private:
  TNativePath writable_;
};

TEST_F(ConfigFile, FolderWithoutWriteAccessRewritesTheFileInPlace) {
  Write("[General]\r\nRate=1000\r\n[Mine]\r\nk=v\r\n");
  TConfig config = Loaded();
  config.Rate = 250;
  TLockedFolder folder(file_);
  ASSERT_TRUE(SaveConfigTo(file_, config, folder));
  const std::string text = Read();
  EXPECT_EQ(text.rfind("[General]\r\nRate=250\r\nFirstLaunch=1\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("[Mine]\r\nk=v\r\n\r\n[Location]"), std::string::npos) << text;
  EXPECT_EQ(Loaded(), config);

  // Nothing writable at all: the old file stays as it is.
  folder.allowInPlace = false;
  config.Rate = 300;
  const TConfigSaveResult refused = SaveConfigTo(file_, config, folder);
  EXPECT_EQ(refused.fault, TConfigSaveResult::TFault::NotWritten);
  EXPECT_EQ(refused.error, TLockedFolder::kDenied);
  EXPECT_EQ(Read(), text);
}

// A full disk under a folder without write access: the rewrite in place happens only when
// the whole new text fits, and otherwise leaves the old file as it was, byte for byte.
TEST_F(ConfigFile, FullDiskNeverLeavesLessThanTheOldFile) {
  // About 4 KB, the user's own section last, a value at its very end.
  std::string padding;
  for (int i = 0; padding.size() < 4000; ++i) padding += "Entry" + std::to_string(i) + "=some text\r\n";
  const std::string mine = "[Mine]\r\n" + padding + "Last=kept\r\n";
  struct Case {
    const char* name;
    std::string old;   // the file before the save
    std::size_t room;  // bytes the disk lets the file hold
    bool saved;
  };
  const std::string shortOld = "[General]\r\nRate=1000\r\n" + mine;  // the save adds 33 entries
  const std::string longOld = "; " + std::string(3000, 'x') + "\r\n" + kDefaultFile + mine;  // it drops the comment
  const Case cases[] = {
      {"growing, no room", shortOld, shortOld.size() + 100, false},
      {"growing, with room", shortOld, shortOld.size() + 2000, true},
      {"shrinking on a full disk", longOld, longOld.size(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.old);
    TConfig config = Loaded();
    config.Rate = 1000;
    config.FirstLaunch = false;
    TLockedFolder folder(file_);
    folder.room = c.room;
    const TConfigSaveResult result = SaveConfigTo(file_, config, folder);
    EXPECT_EQ(result.Saved(), c.saved);
    const std::string text = Read();
    if (c.saved) {
      EXPECT_EQ(Loaded(), config);
      EXPECT_NE(text.find("\r\nLast=kept\r\n\r\n"), std::string::npos);
      EXPECT_EQ(text.find('\0'), std::string::npos);
      EXPECT_EQ(text.find("; "), std::string::npos);  // nothing of the longer old file is left
    } else {
      EXPECT_EQ(result.fault, TConfigSaveResult::TFault::NotWritten);
      EXPECT_EQ(result.error, TLockedFolder::kNoRoom);
      EXPECT_EQ(text, c.old);
    }
    EXPECT_FALSE(fs::exists(dir_ / "Zembra.ini.tmp"));
  }
}

// The same on a real, small file system that is full, where the machine lets the test
// mount one (it needs the right to mount; skipped elsewhere).
TEST_F(ConfigFile, FullFileSystemKeepsTheOldFileWhole) {
  const fs::path disk = dir_ / "disk";
  fs::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount: " << errno;
  struct Unmount {
    const fs::path& at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  // A file of one page, Rate last, as the user left it; then the rest of the disk filled.
  std::string old = "[Mine]\r\n";
  for (int i = 0; old.size() < 4000; ++i) old += "Entry" + std::to_string(i) + "=some text\r\n";
  old += "[General]\r\nRate=1000\r\n";
  ASSERT_LT(old.size(), 4096u);
  const fs::path file = disk / "Zembra.ini";
  std::ofstream(file, std::ios::binary) << old;
  {
    const int fill = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fill, 0);
    const std::string page(4096, 'x');
    while (::write(fill, page.data(), page.size()) > 0) {
    }
    ::close(fill);
  }
  TConfig config;
  LoadConfigFrom(file, config);
  ASSERT_EQ(config.Rate, 1000);
  config.FirstLaunch = false;
  const TConfigSaveResult result = SaveConfigTo(file, config);
  EXPECT_EQ(result.fault, TConfigSaveResult::TFault::NotWritten);
  EXPECT_EQ(result.error, static_cast<TFileError>(ENOSPC));
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
  EXPECT_FALSE(fs::exists(disk / "Zembra.ini.tmp"));

  // Room again: the save goes through.
  fs::remove(disk / "filler");
  EXPECT_TRUE(SaveConfigTo(file, config));
  TConfig again;
  LoadConfigFrom(file, again);
  EXPECT_EQ(again, config);
}

TEST_F(ConfigFile, SomethingInThePlaceOfTheTemporaryFileIsLeftAlone) {
  Write("[General]\r\nFirstLaunch=0\r\n");
  fs::create_directory(dir_ / "Zembra.ini.tmp");
  ASSERT_TRUE(SaveConfigTo(file_, TConfig{}));
  EXPECT_EQ(Read(), kDefaultFile);
  EXPECT_TRUE(fs::is_directory(dir_ / "Zembra.ini.tmp"));
}

// A save ended part-way (the process killed) leaves its temporary file; the next start
// removes it, and leaves alone whatever else stands at that name.
TEST_F(ConfigFile, StaleTemporaryFileGoesAtStart) {
  Write("[General]\r\nRate=1000\r\n");
  std::ofstream(dir_ / "Zembra.ini.tmp", std::ios::binary) << "";
  ConfigFileName = file_;
  Config = TConfig{};
  LoadConfig();
  EXPECT_FALSE(fs::exists(dir_ / "Zembra.ini.tmp"));
  EXPECT_EQ(Config.Rate, 1000);
  fs::create_directory(dir_ / "Zembra.ini.tmp");
  LoadConfig();
  EXPECT_TRUE(fs::is_directory(dir_ / "Zembra.ini.tmp"));
  Config = TConfig{};
}

TEST_F(ConfigFile, MissingFolderIsSilent) {
  const fs::path nowhere = dir_ / "missing" / "Zembra.ini";
  TConfig config;
  LoadConfigFrom(nowhere, config);
  EXPECT_EQ(config, TConfig{});
  EXPECT_EQ(SaveConfigTo(nowhere, config).fault, TConfigSaveResult::TFault::NotWritten);
  EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

TEST_F(ConfigFile, SaveConfigWritesOncePerProcess) {
  ConfigFileName = file_;
  ConfigSaved = false;
  Config = TConfig{};
  SaveConfig();
  EXPECT_TRUE(ConfigSaved);
  Config.Rate = 1234;
  SaveConfig();
  EXPECT_EQ(Read(), kDefaultFile);
  // A cancelled log-off reopens it: the next save writes what changed since.
  ReopenConfigSave();
  SaveConfig();
  EXPECT_NE(Read().find("\r\nRate=1234\r\n"), std::string::npos);
  // A save that failed is reported once, and still counts as the one save.
  ConfigSaved = false;
  ConfigFileName = dir_ / "missing" / "Zembra.ini";
  EXPECT_FALSE(SaveConfig().Saved());
  EXPECT_TRUE(ConfigSaved);
  EXPECT_TRUE(SaveConfig().Saved());
  ConfigSaved = false;
  Config = TConfig{};
}

// UTF-16 of a UTF-8 text of the first plane, with its mark.
std::string Utf16(std::string_view utf8, bool littleEndian) {
  std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(utf8[i + k])); };
    unsigned c;
    if (b(0) < 0x80) c = b(0), i += 1;
    else if (b(0) < 0xE0) c = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F), i += 2;
    else c = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F), i += 3;
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    if (littleEndian) out += {lo, hi};
    else out += {hi, lo};
  }
  return out;
}

// The user's own text in a section the program only carries comes back as it was, in
// the file's own encoding and with its mark.
TEST_F(ConfigFile, MarkedFilesAreWrittenBackInTheirEncoding) {
  const std::string note = "Note=Gr\xC3\xBC\xC3\x9F" "e \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE6\x97\xA5\xE6\x9C\xAC";
  const std::string plain = "[General]\r\nRate=1000\r\n[Location] ; where it sits\r\nPosX=40\r\n[Mine]\r\n" + note + "\r\n";
  const std::string saved = "[General]\r\nRate=1000\r\nFirstLaunch=1\r\n";
  const std::pair<const char*, std::string> files[] = {
      {"\xEF\xBB\xBF", "\xEF\xBB\xBF" + plain},
      {"\xFF\xFE", Utf16(plain, true)},
      {"\xFE\xFF", Utf16(plain, false)},
  };
  for (const auto& [mark, bytes] : files) {
    SCOPED_TRACE(testing::PrintToString(std::string(mark)));
    Write(bytes);
    TConfig config = Loaded();
    EXPECT_EQ(config.Rate, 1000);
    EXPECT_EQ(config.PosX, 40);
    ASSERT_TRUE(SaveConfigTo(file_, config));
    const std::string text = Read();
    EXPECT_EQ(text.rfind(mark, 0), 0u);
    const std::string expectedStart = mark[0] == '\xEF' ? "\xEF\xBB\xBF" + saved : Utf16(saved, mark[0] == '\xFF');
    EXPECT_EQ(text.rfind(expectedStart, 0), 0u);
    const std::string decoded = IniTextFromFileBytes(text);
    EXPECT_NE(decoded.find("[Location]\r\nPosX=40\r\nPosY=0\r\n"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("[Mine]\r\n" + note + "\r\n"), std::string::npos) << decoded;
    EXPECT_EQ(Loaded(), config);
  }
}

TEST_F(ConfigFile, ValuesThatMakeTheWidgetUselessAreUsedInRangeAndKeepTheirText) {
  Write(
      "[General]\r\nAlphaBlendValue=0\r\n"
      "[Location]\r\nPosWidth=0\r\nPosHeight=-5\r\n"
      "[Colors]\r\nBackgroundColor=-1\r\nTextColor=$FF000080\r\nBarColor=-1\r\n");
  TConfig config = Loaded();
  EXPECT_EQ(config.BackgroundColor, 0x00FFFFFF);
  EXPECT_EQ(config.TextColor, 0x00000080);
  EXPECT_EQ(UsableFormWidth(config), 170);
  EXPECT_EQ(UsableFormHeight(config), 70);
  EXPECT_EQ(UsableAlphaBlendValue(config), 50);
  // The user changes only the bar colour: every other stored text stays as it was.
  config.BarColor = 0x00800000;
  ASSERT_TRUE(SaveConfigTo(file_, config));
  const std::string text = Read();
  for (const char* entry : {"\r\nAlphaBlendValue=0\r\n", "\r\nPosWidth=0\r\n", "\r\nPosHeight=-5\r\n",
                            "\r\nBackgroundColor=-1\r\n", "\r\nTextColor=$FF000080\r\n", "\r\nBarColor=8388608\r\n"}) {
    EXPECT_NE(text.find(entry), std::string::npos) << entry << " in\n" << text;
  }
  EXPECT_EQ(Loaded(), config);
}

TEST(ConfigRanges, SizeOpacityAndChartLengthAreBroughtIntoTheSettingsWindowRanges) {
  struct Case {
    std::int32_t stored;
    int width, height;
  };
  for (const Case& c : {Case{INT32_MIN, 170, 70}, Case{0, 170, 70}, Case{169, 170, 169}, Case{250, 250, 250},
                        Case{1000, 1000, 1000}, Case{3000, 1000, 1000}}) {
    SCOPED_TRACE(c.stored);
    TConfig config;
    config.PosWidth = c.stored;
    config.PosHeight = c.stored;
    EXPECT_EQ(UsableFormWidth(config), c.width);
    EXPECT_EQ(UsableFormHeight(config), c.height);
  }
  for (const auto& [stored, used] : {std::pair{0, 50}, {49, 50}, {50, 50}, {200, 200}, {255, 255}}) {
    TConfig config;
    config.AlphaBlendValue = static_cast<std::uint8_t>(stored);
    EXPECT_EQ(UsableAlphaBlendValue(config), used) << stored;
  }
  // A hand-edited chart length up to 65535 keeps no more points than the slider offers.
  for (const auto& [stored, used] : {std::pair{0, 10}, {9, 10}, {10, 10}, {80, 80}, {100, 100}, {101, 100},
                                     {65535, 100}}) {
    TConfig config;
    config.GraphLength = static_cast<std::uint16_t>(stored);
    EXPECT_EQ(UsableGraphLength(config), used) << stored;
  }
}

// The time it takes is in the benchmark; this shows that nothing of a large file is lost.
TEST_F(ConfigFile, LargeUnknownSectionSurvivesEntryForEntry) {
  std::string archive;
  for (int i = 0; i < 80000; ++i) archive += "Item" + std::to_string(i) + "=v" + std::to_string(i % 97) + "\r\n";
  Write("[General]\r\nRate=1000\r\n[Archive]\r\n" + archive + "item5=last one counts\r\n");
  TConfig config = Loaded();
  EXPECT_EQ(config.Rate, 1000);
  ASSERT_TRUE(SaveConfigTo(file_, config));
  std::string expected = archive;
  expected.erase(expected.find("Item5=v5\r\n"), 10);
  expected = "\r\n[Archive]\r\n" + expected + "item5=last one counts\r\n\r\n[Location]\r\n";
  EXPECT_NE(Read().find(expected), std::string::npos);
}

TEST(ConfigFileName, ExtensionReplacedOrAppended) {
  EXPECT_EQ(ConfigFileNameFor("/opt/z/Zembra.exe"), fs::path("/opt/z/Zembra.ini"));
  EXPECT_EQ(ConfigFileNameFor("/opt/z/Zembra.EXE"), fs::path("/opt/z/Zembra.ini"));
  EXPECT_EQ(ConfigFileNameFor("/opt/z.d/Zembra"), fs::path("/opt/z.d/Zembra.ini"));
  EXPECT_EQ(ConfigFileNameFor("/opt/z/my.tool.exe"), fs::path("/opt/z/my.tool.ini"));
  EXPECT_EQ(ConfigFileNameFor("/opt/z/.zembra"), fs::path("/opt/z/.zembra.ini"));
}

}  // namespace
