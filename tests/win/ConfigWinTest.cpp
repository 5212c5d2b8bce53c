// The settings file on the real file system: replacing, read-only attribute, wide paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/uConfig.h"

namespace {

namespace fs = std::filesystem;

class ConfigWinFile : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    // A folder name outside the 8-bit code page: paths must stay wide all the way.
    dir_ = fs::path(temp) / (L"Zembra \u00E9\u4E2D " + std::to_wstring(::GetCurrentProcessId()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / L"Zembra.ini";
  }
  void TearDown() override {
    ::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Read() const {
    std::ifstream in(file_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }

  fs::path dir_, file_;
};

TEST_F(ConfigWinFile, SaveReplacesTheExistingFile) {
  Write("[General]\r\nRate=1000\r\n[Mine]\r\nx=1\r\n");
  TConfig config;
  LoadConfigFrom(file_, config);
  EXPECT_EQ(config.Rate, 1000);
  config.Rate = 250;
  ASSERT_TRUE(SaveConfigTo(file_, config));
  const std::string text = Read();
  EXPECT_EQ(text.rfind("[General]\r\nRate=250\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("[Mine]\r\nx=1\r\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / L"Zembra.ini.tmp"));
}

TEST_F(ConfigWinFile, ReadOnlyAttributeKeepsTheFile) {
  const std::string old = "[General]\r\nRate=1000\r\n";
  Write(old);
  ASSERT_TRUE(::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY));
  TConfig config;
  config.Rate = 250;
  EXPECT_FALSE(SaveConfigTo(file_, config));
  EXPECT_EQ(Read(), old);
  EXPECT_FALSE(fs::exists(dir_ / L"Zembra.ini.tmp"));
}

}  // namespace
