// Every text a user reads, from the resource scripts and the CPU library's table, against
// misspellings and unit spellings that have slipped in before. The library's size and
// speed formats keep their stored units (the TSV and JSON forms print them); they are
// checked as the window and the text form show them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cpuinfo/uReadableUnits.h"

namespace {

namespace fs = std::filesystem;

fs::path SourceDir() { return fs::path(ZEMBRA_TEST_DATA).parent_path().parent_path(); }

struct Caption {
  std::string where, text;
  bool submenu = false;
};

// The string literals of a resource script or the texts table, comments left out;
// a doubled quote inside a literal is one quote.
std::vector<Caption> LiteralsOf(const fs::path& file) {
  std::vector<Caption> out;
  std::ifstream in(file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.rfind("#include", 0) == 0 || line.find_first_not_of(' ') == line.find("//")) continue;
    for (std::size_t at = line.find('"'); at != std::string::npos; at = line.find('"', at + 1)) {
      std::string text;
      std::size_t i = at + 1;
      for (; i < line.size(); ++i) {
        if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
          text += '"';
          ++i;
        } else if (line[i] == '"') {
          break;
        } else {
          text += line[i];
        }
      }
      const bool submenu = line.find("POPUP") != std::string::npos;
      out.push_back({file.filename().string() + ":" + std::to_string(number), text, submenu});
      at = i;
    }
  }
  return out;
}

// Numbers in place of the library's format codes, so that a unit reads as it is shown.
std::string Shown(std::string text) {
  for (const char* code : {"%1.1n", "%d", "%u", "%s"}) {
    for (std::size_t at = text.find(code); at != std::string::npos; at = text.find(code))
      text.replace(at, std::string(code).size(), "1");
  }
  return cx::ReadableUnits(text);
}

bool HasWord(const std::string& text, const std::string& word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool startOk = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
    const std::size_t end = at + word.size();
    const bool endOk = end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
    if (startOk && endOk) return true;
  }
  return false;
}

}  // namespace

TEST(TextsTable, NoCaptionCarriesAKnownMisspellingOrUnit) {
  std::vector<Caption> captions;
  for (const auto& entry : fs::recursive_directory_iterator(SourceDir())) {
    const fs::path& p = entry.path();
    const std::string rel = fs::relative(p, SourceDir()).generic_string();
    if (rel.rfind("build", 0) == 0 || rel.rfind("tests", 0) == 0 || rel.rfind(".", 0) == 0) continue;
    if (p.extension() == ".rc") {
      for (auto& c : LiteralsOf(p)) captions.push_back(c);
    } else if (p.filename() == "cxCpuTexts.inc") {
      for (auto& c : LiteralsOf(p)) captions.push_back({c.where, Shown(c.text)});
    }
  }
  ASSERT_GT(captions.size(), 300u) << "the resource scripts were not found under " << SourceDir();
  // Whole words: misspellings, a developer's word for a window, units in the wrong case,
  // and placeholders that read as missing data.
  const char* words[] = {"Botom", "instrucion", "Ghz", "Mhz", "Kb", "Mb", "Gb", "Form", "Hotkey"};
  // Anywhere in a caption.
  const char* parts[] = {"-Way", "(value)", "---", "  ", "mins 0", "Translation: -"};
  for (const Caption& c : captions) {
    SCOPED_TRACE(c.where + ": \"" + c.text + "\"");
    for (const char* w : words) EXPECT_FALSE(HasWord(c.text, w)) << "the word " << w;
    for (const char* part : parts) EXPECT_EQ(c.text.find(part), std::string::npos) << part;
    if (!c.text.empty()) {
      EXPECT_NE(c.text.back(), ' ') << "a trailing space";
    }
    // An ellipsis promises a dialog; a submenu opens none.
    if (c.submenu) {
      EXPECT_EQ(c.text.find("..."), std::string::npos) << "a submenu with an ellipsis";
    }
  }
}
