#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "app/uConfig.h"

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

TEST_F(ConfigFile, NoFileKeepsDefaultsAndSaveWritesAll34) {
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

TEST_F(ConfigFile, ReadOnlyFileStaysUnchanged) {
  const std::string old = "[General]\r\nRate=1000\r\n";
  Write(old);
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  TConfig config = Loaded();
  EXPECT_EQ(config.Rate, 1000);
  config.Rate = 200;
  EXPECT_FALSE(SaveConfigTo(file_, config));
  EXPECT_EQ(Read(), old);
  EXPECT_FALSE(fs::exists(dir_ / "Zembra.ini.tmp"));
}

// The file system of a folder the user may not write to, holding a file the user may
// write: no new file can be made beside it, the file itself can be rewritten.
class TLockedFolder final : public IConfigFileSystem {
 public:
  explicit TLockedFolder(TNativePath writable) : writable_(std::move(writable)) {}
  bool WriteWhole(const TNativePath& file, std::string_view text) override {
    if (file != writable_ || !allowInPlace) return false;
    return LiveConfigFileSystem().WriteWhole(file, text);
  }
  bool Replace(const TNativePath&, const TNativePath&) override { return false; }
  void Remove(const TNativePath& file) override { LiveConfigFileSystem().Remove(file); }
  bool allowInPlace = true;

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
  EXPECT_FALSE(SaveConfigTo(file_, config, folder));
  EXPECT_EQ(Read(), text);
}

TEST_F(ConfigFile, SomethingInThePlaceOfTheTemporaryFileIsLeftAlone) {
  Write("[General]\r\nFirstLaunch=0\r\n");
  fs::create_directory(dir_ / "Zembra.ini.tmp");
  ASSERT_TRUE(SaveConfigTo(file_, TConfig{}));
  EXPECT_EQ(Read(), kDefaultFile);
  EXPECT_TRUE(fs::is_directory(dir_ / "Zembra.ini.tmp"));
}

TEST_F(ConfigFile, MissingFolderIsSilent) {
  const fs::path nowhere = dir_ / "missing" / "Zembra.ini";
  TConfig config;
  LoadConfigFrom(nowhere, config);
  EXPECT_EQ(config, TConfig{});
  EXPECT_FALSE(SaveConfigTo(nowhere, config));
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
  // A save that failed still counts as the one save.
  // A cancelled log-off reopens it: the next save writes what changed since.
  ReopenConfigSave();
  SaveConfig();
  EXPECT_NE(Read().find("\r\nRate=1234\r\n"), std::string::npos);
  ConfigSaved = false;
  ConfigFileName = dir_ / "missing" / "Zembra.ini";
  SaveConfig();
  EXPECT_TRUE(ConfigSaved);
  ConfigSaved = false;
  Config = TConfig{};
}

// UTF-16 of an 8-bit text that holds only ASCII, with its mark.
std::string Utf16(std::string_view text, bool littleEndian) {
  std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : text) {
    if (littleEndian) out += {c, '\0'};
    else out += {'\0', c};
  }
  return out;
}

TEST_F(ConfigFile, MarkedFilesAreReadAndRewrittenAsEightBitText) {
  const std::string plain = "[General]\r\nRate=1000\r\n[Location] ; where it sits\r\nPosX=40\r\n";
  const std::pair<const char*, std::string> files[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF" + plain},
      {"UTF-16 LE", Utf16(plain, true)},
      {"UTF-16 BE", Utf16(plain, false)},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    Write(bytes);
    TConfig config = Loaded();
    EXPECT_EQ(config.Rate, 1000);
    EXPECT_EQ(config.PosX, 40);
    ASSERT_TRUE(SaveConfigTo(file_, config));
    const std::string text = Read();
    EXPECT_EQ(text.rfind("[General]\r\nRate=1000\r\nFirstLaunch=1\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("[Location]\r\nPosX=40\r\nPosY=0\r\n"), std::string::npos) << text;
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

TEST(ConfigRanges, SizeAndOpacityAreBroughtIntoTheSettingsWindowRanges) {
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
