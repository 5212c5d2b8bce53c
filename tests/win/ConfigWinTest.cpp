// The settings file on the real file system: replacing, read-only attribute, wide paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>

#include "app/uConfig.h"
#include "app/uConfigSave_win.h"
#include "base/WinHandles_win.h"
#include "base/uDialogs_win.h"
#include "base/uResStrings_win.h"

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

struct TShownDialogs {
  static inline int count = 0;
  static inline std::wstring text;
  static inline TMsgDlgType type = TMsgDlgType::Information;
  static TModalResult Record(const std::wstring& t, TMsgDlgType k, unsigned, HWND) {
    ++count;
    text = t;
    type = k;
    return TModalResult::OK;
  }
};

// No place takes the settings: at a close the user is told once, in a message that names
// the file and the reason; at the end of the session no box holds the end up. The file
// that exists stays as it was.
TEST_F(ConfigWinFile, SaveThatNoPlaceTakesIsReportedOnceAtTheClose) {
  const std::string old = "[General]\r\nRate=1000\r\n";
  UniqueFileHandle held;
  struct Case {
    const char* name;
    std::function<void()> refuse;
    std::wstring reason;
  };
  const Case cases[] = {
      {"read-only file", [&] { ::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY); },
       L"The file is read-only."},
      {"held without sharing",
       [&] {
         held.reset(::CreateFileW(file_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
       },
       SystemMessageText(ERROR_SHARING_VIOLATION)},
  };
  const TMessageDlgHandler previous = SetMessageDlgHandler(&TShownDialogs::Record);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(old);
    c.refuse();
    ConfigFileName = file_;
    Config = TConfig{};
    Config.Rate = 250;
    TShownDialogs::count = 0;
    ConfigSaved = false;
    SaveConfigAndReport(TSaveMoment::Close, nullptr);
    SaveConfigAndReport(TSaveMoment::Close, nullptr);  // the window's destruction saves again
    EXPECT_EQ(TShownDialogs::count, 1);
    EXPECT_EQ(TShownDialogs::type, TMsgDlgType::Error);
    EXPECT_NE(TShownDialogs::text.find(file_.wstring()), std::wstring::npos) << Narrow(TShownDialogs::text);
    EXPECT_NE(TShownDialogs::text.find(c.reason), std::wstring::npos) << Narrow(TShownDialogs::text);
    ReopenConfigSave();
    SaveConfigAndReport(TSaveMoment::SessionEnd, nullptr);
    EXPECT_EQ(TShownDialogs::count, 1);
    held.reset();
    EXPECT_EQ(Read(), old);
    ::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  // A folder in the file's place.
  fs::remove(file_);
  fs::create_directory(file_);
  ConfigSaved = false;
  SaveConfigAndReport(TSaveMoment::Close, nullptr);
  EXPECT_EQ(TShownDialogs::count, 2);
  EXPECT_NE(TShownDialogs::text.find(L"folder"), std::wstring::npos) << Narrow(TShownDialogs::text);
  SetMessageDlgHandler(previous);
  fs::remove(file_);
  ConfigSaved = false;
  Config = TConfig{};
  ConfigFileName.clear();
}

// A save that has nothing to change leaves even a read-only file without a word.
TEST_F(ConfigWinFile, ReadOnlyFileThatAlreadyHoldsTheSettingsIsNoFailure) {
  ASSERT_TRUE(SaveConfigTo(file_, TConfig{}));
  ASSERT_TRUE(::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(SaveConfigTo(file_, TConfig{}));
}

}  // namespace
