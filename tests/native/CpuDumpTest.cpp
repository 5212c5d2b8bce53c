#include "cpuinfo/uCpuDump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TCpuDump ParseOk(std::string_view text) {
  std::vector<DumpLineError> errors;
  TCpuDump dump = TCpuDump::Parse(text, errors);
  EXPECT_TRUE(errors.empty()) << errors.front().line << ": " << errors.front().message;
  return dump;
}

// The same two processors spelled in both formats and with the liberties each allows.
TEST(CpuDumpTest, BothSpellingsGiveTheSameRegisters) {
  const char* spellings[] = {
      "# two processors\n"
      "CPU#0\n"
      "CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\n"
      "CPUID 00000004: 00000121-01C0003F-0000003F-00000000\n"
      "CPUID 00000004: 00000122-01C0003F-0000003F-00000000 [SL 01]\n"
      "CPU#1\n"
      "CPUID 00000001: 000206A7-01100800-1FBAE3FF-BFEBFBFF\n",

      "CPU#0   # first\r\n"
      "  CPUID 00000000: 0000000d-756e6547-6c65746e-49656e69   # lower case\r\n"
      "\r\n"
      "CPUID 00000004: 00000121-01C0003F-0000003F-00000000 [SL 00]\r\n"
      "CPUID 00000004: 00000122-01C0003F-0000003F-00000000 [SL 1]\r\n"
      "CPU# 1\r\n"
      "CPUID 00000001: 000206A7-01100800-1FBAE3FF-BFEBFBFF",

      "CPU 0:\n"
      "   0x00000000 0x00: eax=0x0000000d ebx=0x756e6547 ecx=0x6c65746e edx=0x49656e69\n"
      "   0x00000004 0x00: eax=0x00000121 ebx=0x01c0003f ecx=0x0000003f edx=0x00000000\n"
      "   0x00000004 0x01: eax=0x00000122 ebx=0x01c0003f ecx=0x0000003f edx=0x00000000\n"
      "CPU 1:\n"
      "   0x00000001 0x00: eax=0x000206a7 ebx=0x01100800 ecx=0x1fbae3ff edx=0xbfebfbff\n",
  };
  for (const char* text : spellings) {
    SCOPED_TRACE(text);
    TCpuDump dump = ParseOk(text);
    ASSERT_EQ(dump.ProcessorCount(), 2u);
    EXPECT_EQ(dump.Read(0, 0, 0), (DumpRegisters{0xD, 0x756E6547, 0x6C65746E, 0x49656E69}));
    EXPECT_EQ(dump.Read(0, 4, 0)[0], 0x121u);
    EXPECT_EQ(dump.Read(0, 4, 1)[0], 0x122u);
    EXPECT_EQ(dump.Read(1, 1, 0)[3], 0xBFEBFBFFu);
    // A leaf a section lacks reads as zeros, even when another section has it.
    EXPECT_EQ(dump.Read(1, 0, 0), DumpRegisters{});
    EXPECT_EQ(dump.Read(0, 4, 2), DumpRegisters{});
    // Beyond the sections reads the first processor, as pinning does.
    EXPECT_EQ(dump.Read(7, 0, 0)[0], 0xDu);
  }
}

TEST(CpuDumpTest, FileWithoutSectionsIsOneProcessor) {
  TCpuDump dump = ParseOk("CPUID 80000000: 80000008-00000000-00000000-00000000\n"
                          "CPUID 80000000: 80000004-00000000-00000000-00000000\n");
  EXPECT_EQ(dump.ProcessorCount(), 1u);
  EXPECT_EQ(dump.Read(0, 0x80000000, 0)[0], 0x80000004u) << "the last line of a leaf counts";
}

TEST(CpuDumpTest, UnreadableLinesAreReportedWithTheirNumbers) {
  struct Case {
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"CPUID 00000000: 0000000D-756E6547-6C65746E\n", 1},                  // three registers
      {"# c\nCPUID 0000000: 0000000D-756E6547-6C65746E-49656E69\n", 2},     // seven-digit leaf
      {"CPUID 00000000: 0000000D-756E6547-6C65746E-49656E6\n", 1},          // seven-digit register
      {"CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69 [SL 1\n", 1},   // open bracket
      {"CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69 junk\n", 1},
      {"CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\nhello\n", 2},
      {"CPU 0:\n   0x00000000 0x00: eax=0x00000001 ebx=0x00000002 ecx=0x00000003\n", 2},
      {"CPU 0:\n   0x00000000 0x00: eax=0x0000000d ebx=0x756e6547 ecx=0x6c65746e edx=0x4965\n", 2},
      {"CPU 0:\n   0x00000000 0x00: eax=0x0000000d ebx=0x756e6547 ecx=0x6c65746e edx=0x123456789\n", 2},
      {"CPU 0:\n   0x0 0x00: eax=0x0000000d ebx=0x756e6547 ecx=0x6c65746e edx=0x49656e69\n", 2},
      {"CPU 0:\n   0x00000000 0x00: eax=0x00000001 ebx=0x00000002 ecx=0x00000003 edx=0x00000004\n"
       "CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\n", 3},         // formats mixed
      {"CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\nCPU#1\n", 2},  // data outside sections
      {"\n# only comments\n", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<DumpLineError> errors;
    TCpuDump::Parse(c.text, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, c.line);
  }
}

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

// The message shows the start of the line, escaped, however long or binary the line is.
TEST(CpuDumpTest, UnreadableLineIsShownShortAndEscaped) {
  const struct {
    std::string line;
    std::string shown;
  } cases[] = {
      {"CPUID " + std::string(20'000'000, 'Z'), "CPUID " + std::string(74, 'Z') + "..."},
      {"CPU\tID\x1B[2J\\\xFF junk", "CPU\\tID\\x1B[2J\\\\\\xFF junk"},
      // the cut counts the escaped text, and never splits an escape: 6 + 18 x 4 characters
      {"CPUID " + std::string(300, '\xFF'), "CPUID " + Repeat("\\xFF", 18) + "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    std::vector<DumpLineError> errors;
    TCpuDump::Parse(c.line + "\n", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "unreadable line: " + c.shown);
  }
}

TEST(CpuDumpTest, ReadsTheCapturesOfThisMachine) {
  for (const char* name : {"cpuid-this-machine.txt", "cpuid-this-machine-leaves.txt"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(ZEMBRA_TEST_DATA) + "/" + name, std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    TCpuDump dump = ParseOk(text.str());
    EXPECT_GE(dump.ProcessorCount(), 1u);
    EXPECT_NE(dump.Read(0, 0, 0)[0], 0u);
  }
}

}  // namespace
