#pragma once
// The INI text of the settings file, held in memory between reading and rewriting.
//
// Reading trims every line, skips empty lines, ";" comments and lines before the first
// section, and matches section and key names without regard to case. A name that occurs
// twice keeps only its last occurrence. Sections and keys the program does not know are
// carried through unchanged; comments are not. Bytes are kept as they are (the file is
// in the system's 8-bit code page, which the program never needs to decode).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TIniFile {
 public:
  TIniFile() = default;
  explicit TIniFile(std::string_view text) { Parse(text); }

  // Replaces the content with the sections and entries of `text`.
  void Parse(std::string_view text);
  // The whole file: each section as "[name]", its entries as "key=value", then an empty
  // line; every line ends in CR LF.
  std::string Text() const;

  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  // Sets an entry, adding it at the end of its section and the section at the end of the
  // file when they are missing. The entry then carries the spelling of `key`.
  void Write(std::string_view section, std::string_view key, std::string_view value);

  struct TEntry {
    std::string key;
    std::string value;
  };
  struct TSection {
    std::string name;
    std::vector<TEntry> entries;
  };
  const std::vector<TSection>& Sections() const { return sections_; }

 private:
  TSection* Find(std::string_view section);
  const TSection* Find(std::string_view section) const;

  std::vector<TSection> sections_;
};

// An integer as the settings file spells it: decimal with an optional sign, or
// hexadecimal after "$" or after "0x"/"0X" (then at least three characters). Hexadecimal
// covers 32 bits and reads as the signed value of those bits ("$FFFFFFFF" is -1).
// Anything else, including decimal outside the signed 32-bit range, is no number.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

// Names in the settings file compare without regard to ASCII letter case.
bool SameIniName(std::string_view a, std::string_view b);
