// The report's JSON form: each value's type comes from what its row is, and sizes are
// exact numbers of bytes, while the text form keeps its rounded sizes.
#include <gtest/gtest.h>

#include <map>

#include "cpuinfo/uCpuDumpSource.h"
#include "cpuinfo/uCpuReport.h"
#include "cpuinfo/uCpuReportJson.h"
#include "JsonReader.h"

namespace cx {
namespace {

using test::Json;
using test::JsonArray;
using test::JsonReader;

// A dump line for each of the brand-string commands, holding `brand`.
std::string BrandLines(const std::string& brand) {
  std::string padded = brand;
  padded.resize(48, '\0');
  std::string out;
  char line[80];
  for (uint32_t i = 0; i < 3; ++i) {
    uint32_t r[4] = {};
    for (int k = 0; k < 16; ++k)
      r[k / 4] |= static_cast<uint32_t>(static_cast<unsigned char>(padded[i * 16 + static_cast<uint32_t>(k)]))
                  << (8 * (k % 4));
    std::snprintf(line, sizeof line, "CPUID %08X: %08X-%08X-%08X-%08X\n", 0x80000002 + i, r[0], r[1], r[2], r[3]);
    out += line;
  }
  return out;
}

// Commands 0, 1 and 4 of a Core i7-1165G7 (its level 2: 20 ways x 64 bytes x 1024 sets,
// 1,280 KB) with the brand string replaced.
// Origin: libcpuid tests/intel/x86-64/willow-cove/11th-gen-intel-core-i7-1165g7.test.
CpuReport ReportWithBrand(const std::string& brand) {
  const std::string text =
      "CPUID 00000000: 00000004-756E6547-6C65746E-49656E69\n"
      "CPUID 00000001: 000806C1-00100800-7FFAFBBF-BFEBFBFF\n"
      "CPUID 00000004: 1C004121-02C0003F-0000003F-00000000 [SL 00]\n"
      "CPUID 00000004: 1C004122-01C0003F-0000003F-00000000 [SL 01]\n"
      "CPUID 00000004: 1C004143-04C0003F-000003FF-00000000 [SL 02]\n"
      "CPUID 00000004: 1C03C163-02C0003F-00003FFF-00000004 [SL 03]\n"
      "CPUID 80000000: 80000004-00000000-00000000-00000000\n" +
      BrandLines(brand);
  std::vector<DumpLineError> errors;
  auto dump = std::make_shared<const TCpuDump>(TCpuDump::Parse(text, errors));
  EXPECT_TRUE(errors.empty());
  return BuildCpuReport(TcxCpu(MakeDumpCpuContext(dump, 2800)));
}

// "path / property" -> value, for every row of the JSON document.
std::map<std::string, Json> JsonValues(const CpuReport& report) {
  std::map<std::string, Json> values;
  Json doc = JsonReader(FormatReportJson(report)).Document();
  for (const Json& page : std::get<JsonArray>(doc["pages"].v)) {
    const std::string& path = std::get<std::string>(page["path"].v);
    for (const Json& row : std::get<JsonArray>(page["rows"].v))
      values[path + " / " + std::get<std::string>(row["property"].v)] = row["value"];
  }
  return values;
}

TEST(CpuReportJsonTest, TypesComeFromTheRowNotFromItsText) {
  for (const char* brand : {"Yes", "No", "1234", "Intel(R) Core(TM) i7-1165G7"}) {
    SCOPED_TRACE(brand);
    const auto values = JsonValues(ReportWithBrand(brand));
    const std::string processor = std::string("Processors (1) > #0 ") + brand;
    EXPECT_EQ(std::get<std::string>(values.at(processor + " / Name").v), brand);
    EXPECT_EQ(std::get<std::string>(values.at(processor + " > Vendor / Name").v), "Intel Corporation");
    EXPECT_EQ(std::get<double>(values.at(processor + " > Signature / Family").v), 6);
    EXPECT_EQ(std::get<double>(values.at(processor + " > Signature / Model").v), 140);
    EXPECT_EQ(std::get<bool>(values.at(processor + " > Feature Sets > Standard / FPU").v), true);
    EXPECT_EQ(std::get<bool>(values.at(processor + " > Feature Sets > Standard / PSN").v), false);
    EXPECT_EQ(std::get<double>(values.at(processor + " > Feature Sets > Standard / Number of features").v), 30);
    EXPECT_EQ(std::get<std::string>(values.at(processor + " > CPUID > Standard / Maximum command").v),
              "$00000004");
  }
}

// 1,280 KB is "1.3 Mb" in the text form and 1310720 in JSON; a line of 64 bytes is 64.
TEST(CpuReportJsonTest, SizesAreExactBytes) {
  const CpuReport report = ReportWithBrand("Intel(R) Core(TM) i7-1165G7");
  const auto values = JsonValues(report);
  const std::string cache = "Processors (1) > #0 Intel(R) Core(TM) i7-1165G7 > Cache > ";
  EXPECT_EQ(std::get<double>(values.at(cache + "Level 2 / Size").v), 1310720);
  EXPECT_EQ(std::get<double>(values.at(cache + "Level 2 / Line Size").v), 64);
  EXPECT_EQ(std::get<double>(values.at(cache + "Level 3 / Size").v), 12 * 1024 * 1024);
  EXPECT_EQ(std::get<double>(values.at(cache + "Trace / Size").v), 0);
  EXPECT_EQ(std::get<std::string>(values.at(cache + "Level 2 / Associativity").v), "20-Way");
  const std::string text = FormatReportText(report);
  EXPECT_NE(text.find("\nSize: 1.3 MB\n"), std::string::npos) << text;  // read as people write it
  EXPECT_NE(text.find("\nLine Size: 64 bytes\n"), std::string::npos);
}

}  // namespace
}  // namespace cx
