#pragma once
// The INI text of the settings file, held in memory between reading and rewriting.
//
// Reading trims every line, skips empty lines, ";" comments and lines before the first
// section, and matches section and key names without regard to case. A name that occurs
// twice keeps only its last occurrence. A section line may carry a ";" comment after its
// closing bracket. Sections and keys the program does not know are
// carried through unchanged; comments are not. Bytes are kept as they are (the file is
// in the system's 8-bit code page, which the program never needs to decode), except that
// a leading UTF-8 byte-order mark is dropped and a file with a UTF-16 mark is read as
// UTF-8 text (see IniTextFromFileBytes). Text() gives those bytes; the settings file
// turns them back into the file's own encoding (IniFileBytesFromText).
//
// Sections and keys are found through an index by folded name, so reading and writing
// take time linear in the size of the file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
  using TIndex = std::unordered_map<std::string, std::size_t>;  // folded name -> position

  // Drops the sections and entries that a later occurrence replaced, and indexes the rest.
  void Compact(const std::vector<bool>& replacedSections);

  std::vector<TSection> sections_;
  TIndex sectionIndex_;
  std::vector<TIndex> keyIndex_;  // one per section, beside sections_
};

// How a settings file is spelt on the disk, told by its first bytes.
enum class TIniEncoding {
  Bytes,      // no mark: 8-bit text, kept byte for byte
  Utf8Mark,   // UTF-8 after its byte-order mark
  Utf16Le,    // UTF-16 after its mark, little or big endian
  Utf16Be,
};
TIniEncoding IniEncodingOf(std::string_view fileBytes);

// The bytes of a settings file as the text that TIniFile reads: a UTF-8 mark is dropped;
// UTF-16 (little or big endian, told by its mark) becomes UTF-8, a lone surrogate the
// three bytes of its code point, so that it is written back as it was. Other bytes are
// taken as they are; a lone trailing byte of UTF-16 is no character and goes.
std::string IniTextFromFileBytes(std::string_view bytes);
// The reverse: `text` in `encoding`, with that encoding's mark. Every character read
// from a file goes back unchanged.
std::string IniFileBytesFromText(std::string_view text, TIniEncoding encoding);

// An integer as the settings file spells it: decimal with an optional sign, or
// hexadecimal after "$" or after "0x"/"0X" (then at least three characters). Hexadecimal
// covers 32 bits and reads as the signed value of those bits ("$FFFFFFFF" is -1).
// Anything else, including decimal outside the signed 32-bit range, is no number.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

// Names in the settings file compare without regard to ASCII letter case.
bool SameIniName(std::string_view a, std::string_view b);
