// The JSON report over a CPUID dump of any of the spellings the reader takes, with
// hostile texts where the processor names itself: the output must be one valid JSON
// value and valid UTF-8, whatever the registers hold.
//
// Input: one control byte, 48 bytes of text, then the dump. Control bits: 0 the text is
// the brand (leaves 0x80000002..4, the extended range raised to reach them), 1 its first
// 12 bytes are the vendor (leaf 0), 2 a clock of 2596 MHz (else none).
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cpuinfo/uCpuDump.h"
#include "cpuinfo/uCpuDumpSource.h"
#include "cpuinfo/uCpuReport.h"
#include "cpuinfo/uCpuReportJson.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& json, std::size_t at) {
  std::fprintf(stderr, "cpu json: %s at byte %zu of:\n%s\n", what, at, json.c_str());
  std::abort();
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
std::size_t FirstBadUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned c = p[i];
    std::size_t n;
    std::uint32_t cp;
    if (c < 0x80) { ++i; continue; }
    if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
    else return i;
    for (std::size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size() || (p[i + k] & 0xC0) != 0x80) return i;
      cp = cp << 6 | (p[i + k] & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return i;
    i += n + 1;
  }
  return std::string_view::npos;
}

// A strict JSON reader that only checks: one value, then white space to the end.
class TJsonCheck {
 public:
  explicit TJsonCheck(const std::string& s) : s_(s) {}
  void Whole() {
    Value(0);
    Space();
    if (at_ != s_.size()) Fail("text after the value", s_, at_);
  }

 private:
  void Space() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t')) ++at_;
  }
  char Peek() { return at_ < s_.size() ? s_[at_] : '\0'; }
  void Expect(char c) {
    if (Peek() != c) Fail("unexpected character", s_, at_);
    ++at_;
  }
  void Value(int depth) {
    if (depth > 64) Fail("nesting too deep", s_, at_);
    Space();
    switch (Peek()) {
      case '{':
        ++at_;
        Space();
        if (Peek() == '}') { ++at_; return; }
        for (;;) {
          Space();
          String();
          Space();
          Expect(':');
          Value(depth + 1);
          Space();
          if (Peek() == ',') { ++at_; continue; }
          Expect('}');
          return;
        }
      case '[':
        ++at_;
        Space();
        if (Peek() == ']') { ++at_; return; }
        for (;;) {
          Value(depth + 1);
          Space();
          if (Peek() == ',') { ++at_; continue; }
          Expect(']');
          return;
        }
      case '"': String(); return;
      case 't': Word("true"); return;
      case 'f': Word("false"); return;
      case 'n': Word("null"); return;
      default: Number(); return;
    }
  }
  void Word(std::string_view w) {
    if (s_.compare(at_, w.size(), w) != 0) Fail("not a JSON word", s_, at_);
    at_ += w.size();
  }
  void Digits() {
    if (!std::isdigit(static_cast<unsigned char>(Peek()))) Fail("a digit expected", s_, at_);
    while (std::isdigit(static_cast<unsigned char>(Peek()))) ++at_;
  }
  void Number() {
    if (Peek() == '-') ++at_;
    if (Peek() == '0') ++at_;
    else Digits();
    if (Peek() == '.') { ++at_; Digits(); }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (Peek() == '+' || Peek() == '-') ++at_;
      Digits();
    }
  }
  void String() {
    Expect('"');
    for (;;) {
      if (at_ >= s_.size()) Fail("an unterminated string", s_, at_);
      const auto c = static_cast<unsigned char>(s_[at_]);
      if (c == '"') { ++at_; return; }
      if (c < 0x20) Fail("a control character inside a string", s_, at_);
      if (c != '\\') { ++at_; continue; }
      ++at_;
      const char e = Peek();
      if (std::strchr("\"\\/bfnrt", e) && e) { ++at_; continue; }
      if (e != 'u') Fail("an unknown escape", s_, at_);
      ++at_;
      std::uint32_t unit = 0;
      for (int k = 0; k < 4; ++k, ++at_) {
        if (!std::isxdigit(static_cast<unsigned char>(Peek()))) Fail("a short \\u escape", s_, at_);
        unit = unit << 4 | static_cast<std::uint32_t>(std::stoul(std::string(1, Peek()), nullptr, 16));
      }
      // A surrogate escape must come in a pair: alone it is no character.
      if (unit >= 0xDC00 && unit <= 0xDFFF) Fail("a lone low surrogate", s_, at_);
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (s_.compare(at_, 2, "\\u") != 0) Fail("a lone high surrogate", s_, at_);
        at_ += 2;
        std::uint32_t low = 0;
        for (int k = 0; k < 4; ++k, ++at_) {
          if (!std::isxdigit(static_cast<unsigned char>(Peek()))) Fail("a short \\u escape", s_, at_);
          low = low << 4 | static_cast<std::uint32_t>(std::stoul(std::string(1, Peek()), nullptr, 16));
        }
        if (low < 0xDC00 || low > 0xDFFF) Fail("a high surrogate without its low half", s_, at_);
      }
    }
  }
  const std::string& s_;
  std::size_t at_ = 0;
};

// The dump's registers, with the text put where the processor names itself.
class THostileNames final : public cx::ICpuRegisterSource {
 public:
  THostileNames(std::shared_ptr<const TCpuDump> dump, const std::array<std::uint8_t, 48>& text,
                bool brand, bool vendor)
      : dump_(std::move(dump)), text_(text), brand_(brand), vendor_(vendor) {}
  cx::CpuidRegisters Execute(uint32_t processor, uint32_t command, uint32_t subLeaf, int32_t repeats) override {
    cx::CpuidRegisters r = dump_.Execute(processor, command, subLeaf, repeats);
    if (repeats < 1) return r;
    if (brand_ && command == 0x80000000u) r.EAX = std::max(r.EAX, 0x80000004u);
    if (brand_ && command >= 0x80000002u && command <= 0x80000004u) {
      const std::size_t at = (command - 0x80000002u) * 16;
      r = {Word(at), Word(at + 4), Word(at + 8), Word(at + 12)};
    }
    if (vendor_ && command == 0) {
      r.EBX = Word(0);
      r.EDX = Word(4);
      r.ECX = Word(8);
    }
    return r;
  }

 private:
  std::uint32_t Word(std::size_t at) const {
    return text_[at] | text_[at + 1] << 8 | text_[at + 2] << 16 | static_cast<std::uint32_t>(text_[at + 3]) << 24;
  }
  cx::TDumpRegisterSource dump_;
  std::array<std::uint8_t, 48> text_;
  bool brand_, vendor_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t control = data[0];
  std::array<std::uint8_t, 48> text{};
  const std::size_t textBytes = std::min<std::size_t>(48, size - 1);
  std::memcpy(text.data(), data + 1, textBytes);
  const std::string_view dumpText(reinterpret_cast<const char*>(data + 1 + textBytes), size - 1 - textBytes);
  std::vector<DumpLineError> errors;
  auto dump = std::make_shared<const TCpuDump>(TCpuDump::Parse(dumpText, errors));
  if (!errors.empty()) return 0;
  const auto count = static_cast<std::uint32_t>(std::max<std::size_t>(1, dump->ProcessorCount()));
  const cx::TcxCpu cpu(cx::MakeCpuContext(
      std::make_shared<THostileNames>(dump, text, (control & 1) != 0, (control & 2) != 0),
      std::make_shared<cx::TFixedClockTimers>((control & 4) ? 2596 : 0), std::make_shared<cx::TDumpSystem>(count)));
  const std::string json = cx::FormatReportJson(cx::BuildCpuReport(cpu));
  const std::size_t bad = FirstBadUtf8(json);
  if (bad != std::string_view::npos) Fail("invalid UTF-8", json, bad);
  TJsonCheck(json).Whole();
  return 0;
}
