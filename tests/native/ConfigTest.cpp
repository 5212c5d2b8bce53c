#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
    "BarColor=8388608\r\nTextColor=0\r\n"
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
      "[Colors]\r\nTextColor=$FFFFFFFF\r\n");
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
  expected.TextColor = -1;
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
  config.BarColor = -1;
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

TEST_F(ConfigFile, FailedWriteLeavesTheOldFileWhole) {
  const std::string old = "[General]\r\nRate=1000\r\n";
  Write(old);
  // The temporary file cannot be made: a folder stands in its place.
  fs::create_directory(dir_ / "Zembra.ini.tmp");
  EXPECT_FALSE(SaveConfigTo(file_, TConfig{}));
  EXPECT_EQ(Read(), old);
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
  ConfigSaved = false;
  ConfigFileName = dir_ / "missing" / "Zembra.ini";
  SaveConfig();
  EXPECT_TRUE(ConfigSaved);
  ConfigSaved = false;
  Config = TConfig{};
}

TEST(ConfigFileName, ExtensionReplacedOrAppended) {
  EXPECT_EQ(ConfigFileNameFor("/opt/z/Zembra.exe"), fs::path("/opt/z/Zembra.ini"));
  EXPECT_EQ(ConfigFileNameFor("/opt/z/Zembra.EXE"), fs::path("/opt/z/Zembra.ini"));
  EXPECT_EQ(ConfigFileNameFor("/opt/z.d/Zembra"), fs::path("/opt/z.d/Zembra.ini"));
  EXPECT_EQ(ConfigFileNameFor("/opt/z/my.tool.exe"), fs::path("/opt/z/my.tool.ini"));
}

}  // namespace
