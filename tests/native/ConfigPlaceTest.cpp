// The choice of the settings file: beside the executable when it can be written there,
// else the user's own in the application-data folder, seeded from the file beside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/uConfigPlace.h"

namespace {

namespace fs = std::filesystem;

// A disk described by flags; records the folders made and the copies done.
class TFakePlaces final : public IConfigPlaces {
 public:
  bool canWriteBeside = true, besideExists = true, userExists = false;
  bool folderMakes = true, copyWorks = true;
  TNativePath beside;
  std::vector<TNativePath> madeFolders;
  std::vector<std::pair<TNativePath, TNativePath>> copies;

  bool CanWrite(const TNativePath& file) override { return file == beside && canWriteBeside; }
  bool Exists(const TNativePath& file) override { return file == beside ? besideExists : userExists; }
  bool MakeFolder(const TNativePath& folder) override {
    madeFolders.push_back(folder);
    return folderMakes;
  }
  bool Copy(const TNativePath& from, const TNativePath& to) override {
    copies.emplace_back(from, to);
    return copyWorks;
  }
};

TEST(ConfigPlace, ChoiceFollowsWhatTheDiskAllows) {
  const TNativePath beside = fs::path("C:/Program Files/Zembra/Zembra.ini").native();
  const TNativePath data = fs::path("C:/Users/u/AppData/Roaming").native();
  const TNativePath user = (fs::path(data) / "Zembra" / "Zembra.ini").native();
  struct Case {
    const char* what;
    bool canWrite, besideExists, userExists, folderMakes, copyWorks;
    bool noUserData;
    TNativePath expected;
    bool copied;
  };
  const Case cases[] = {
      {"writable beside: the portable use", true, true, false, true, true, false, beside, false},
      {"writable beside wins over an existing user file", true, true, true, true, true, false, beside, false},
      {"read-only beside seeds the user file", false, true, false, true, true, false, user, true},
      {"no file beside: the user file starts empty", false, false, false, true, true, false, user, false},
      {"the user file in use is not seeded again", false, true, true, true, true, false, user, false},
      {"user folder cannot be made: read beside at least", false, true, false, false, true, false, beside, false},
      {"seed copy fails: read beside at least", false, true, false, true, false, false, beside, true},
      {"the system names no user folder", false, true, false, true, true, true, beside, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFakePlaces places;
    places.beside = beside;
    places.canWriteBeside = c.canWrite;
    places.besideExists = c.besideExists;
    places.userExists = c.userExists;
    places.folderMakes = c.folderMakes;
    places.copyWorks = c.copyWorks;
    EXPECT_EQ(ChooseConfigFile(beside, c.noUserData ? TNativePath() : data, places), c.expected);
    EXPECT_EQ(places.copies.size(), c.copied ? 1u : 0u);
    if (c.copied) {
      EXPECT_EQ(places.copies[0], std::make_pair(beside, user));
    }
    if (c.expected == user && !c.userExists) {
      EXPECT_EQ(places.madeFolders, std::vector<TNativePath>{fs::path(user).parent_path().native()});
    }
  }
}

class LiveConfigPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(ZEMBRA_BINARY_DIR) / "config-place-test" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "program");
    beside_ = dir_ / "program" / "Zembra.ini";
    data_ = dir_ / "data";
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(beside_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_, beside_, data_;
};

TEST_F(LiveConfigPlace, WritableFolderKeepsTheFileBesideAndLeavesNoProbe) {
  EXPECT_EQ(ChooseConfigFile(beside_, data_), beside_);
  EXPECT_TRUE(fs::is_empty(dir_ / "program"));
  EXPECT_FALSE(fs::exists(data_));
  Write(beside_, "[General]\r\nRate=250\r\n");
  EXPECT_EQ(ChooseConfigFile(beside_, data_), beside_);
}

TEST_F(LiveConfigPlace, ReadOnlyFileBesideIsTheStartOfTheUserFile) {
  const std::string pinned = "[General]\r\nRate=1000\r\n";
  Write(beside_, pinned);
  fs::permissions(beside_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::path user = data_ / "Zembra" / "Zembra.ini";
  ASSERT_EQ(ChooseConfigFile(beside_, data_), user);
  EXPECT_EQ(Read(user), pinned);
  EXPECT_TRUE(LiveConfigPlaces().CanWrite(user));  // the copy does not inherit the attribute

  // The next start uses what was saved there, not the file beside.
  Write(user, "[General]\r\nRate=300\r\n");
  EXPECT_EQ(ChooseConfigFile(beside_, data_), user);
  EXPECT_EQ(Read(user), "[General]\r\nRate=300\r\n");
  EXPECT_EQ(Read(beside_), pinned);
}

// A folder named like the settings file beside the executable: the settings live in the
// user's file, which starts empty, rather than nowhere.
TEST_F(LiveConfigPlace, FolderBesideLeavesTheSettingsToTheUserFile) {
  fs::create_directory(beside_);
  const fs::path user = data_ / "Zembra" / "Zembra.ini";
  EXPECT_EQ(ChooseConfigFile(beside_, data_), user);
  EXPECT_TRUE(fs::is_directory(user.parent_path()));
  EXPECT_FALSE(fs::exists(user));
}

TEST_F(LiveConfigPlace, WhatCannotTakeTheFileIsNotWritable) {
  IConfigPlaces& live = LiveConfigPlaces();
  EXPECT_FALSE(live.CanWrite(dir_ / "missing" / "Zembra.ini"));
  fs::create_directory(beside_);  // a folder in the file's place
  EXPECT_FALSE(live.CanWrite(beside_));
  EXPECT_TRUE(live.MakeFolder(data_ / "a" / "b"));
  EXPECT_FALSE(live.Copy(dir_ / "none.ini", data_ / "a" / "b" / "x.ini"));
  EXPECT_FALSE(fs::exists(data_ / "a" / "b" / "x.ini"));
}

}  // namespace
