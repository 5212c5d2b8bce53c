// The history file against Wine's real file system: a new file, a replaced one, and the
// targets it must leave as they were (held open without sharing, read-only, a folder of
// that name), each without a temporary file left behind and with a message naming the
// file and the reason.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/WinHandles_win.h"
#include "base/uResStrings_win.h"
#include "ui/uHistoryCsv_win.h"

namespace fs = std::filesystem;

namespace {

class HistoryFileWin : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    dir_ = fs::path(temp) / (L"Zembra history \u00E9 " + std::to_wstring(::GetCurrentProcessId()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / L"history.csv").wstring();
  }
  void TearDown() override {
    ::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Read() const {
    std::ifstream in(fs::path(file_), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& text) const { std::ofstream(fs::path(file_), std::ios::binary) << text; }
  bool TemporaryLeft() const { return fs::exists(fs::path(file_ + L".tmp")); }

  fs::path dir_;
  std::wstring file_;
};

TEST_F(HistoryFileWin, WritesANewFileAndReplacesAnOldOne) {
  EXPECT_EQ(WriteHistoryFile(file_, "a,b\r\n"), 0u);
  EXPECT_EQ(Read(), "a,b\r\n");
  EXPECT_EQ(WriteHistoryFile(file_, "c\r\n"), 0u);
  EXPECT_EQ(Read(), "c\r\n");
  EXPECT_FALSE(TemporaryLeft());
}

TEST_F(HistoryFileWin, ATargetThatCannotBeReplacedStaysAsItWas) {
  enum class Target { Locked, ReadOnly, Folder };
  for (const Target target : {Target::Locked, Target::ReadOnly, Target::Folder}) {
    SCOPED_TRACE(static_cast<int>(target));
    UniqueFileHandle holder;
    if (target == Target::Folder) {
      ASSERT_TRUE(fs::create_directory(fs::path(file_)));
    } else {
      Write("old\r\n");
    }
    if (target == Target::Locked) {
      holder.reset(::CreateFileW(file_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_TRUE(holder);
    }
    if (target == Target::ReadOnly) {
      ASSERT_TRUE(::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY));
    }

    const DWORD error = WriteHistoryFile(file_, "new\r\n");
    EXPECT_NE(error, 0u);
    // A file held by another program is said to be in use, not just "access denied".
    if (target == Target::Locked) {
      EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    EXPECT_FALSE(TemporaryLeft());
    holder.reset();
    if (target == Target::Folder) {
      EXPECT_TRUE(fs::is_directory(fs::path(file_)));
    } else {
      EXPECT_EQ(Read(), "old\r\n");
    }
    if (target == Target::ReadOnly) {
      EXPECT_NE(::GetFileAttributesW(file_.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    }

    const std::wstring text = HistorySaveFailedText(file_, error);
    EXPECT_NE(text.find(file_), std::wstring::npos);
    const std::wstring reason = SystemMessageText(error);
    EXPECT_FALSE(reason.empty());
    EXPECT_NE(text.find(reason), std::wstring::npos);

    ::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::error_code ec;
    fs::remove_all(fs::path(file_), ec);
  }
}

}  // namespace
