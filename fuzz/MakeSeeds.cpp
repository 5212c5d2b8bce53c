// Writes the seed corpus of the fuzz targets from the project's own fixtures:
//   settings/  the file the program writes for the defaults, and texts of the settings tests
//   perfdata/  blocks of the performance-data fixture builder, two collections each
//   cpudump/   the first processors of the captured dumps in tests/data
// Usage: MakeSeeds <test data folder> <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "PerfDataFixture.h"
#include "app/uConfig.h"

namespace {

namespace fs = std::filesystem;
using fixture::Object;

void WriteFile(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void SettingsSeeds(const fs::path& dir) {
  const fs::path defaults = dir / "defaults.ini";
  fs::remove(defaults);
  if (!SaveConfigTo(defaults, TConfig{})) throw std::runtime_error("cannot write " + defaults.string());
  WriteFile(dir / "odd-values.ini",
            "[General]\r\nRate=$3E8\r\nGraphLength=70000\r\nAlphaBlendValue=300\r\nDisplayMemory=2\r\n"
            "LockForm=-1\r\nAlwaysOnTop=0\r\nAppModeHotkey=0x41\r\n"
            "[Location]\r\nPosWidth=3000\r\nPosX=-20\r\n"
            "[Colors]\r\nTextColor=$FFFFFFFF\r\n");
  WriteFile(dir / "unknown-kept.ini",
            "; my notes\r\n[General]\r\nrate=1000\r\nMyOwnKey=keep me\r\n\r\n"
            "[Plugins]\r\n; comment inside\r\nPath=C:\\x\\\xE9\r\n");
  WriteFile(dir / "spacing.ini", "Rate=7\n  [general]  \n  rate = 1000  \n[GENERAL]\nRATE\t=\t0x1F4\n");
}

// One control byte (see FuzzPerfData.cpp), then the two blocks.
void PerfSeed(const fs::path& file, std::uint8_t control, const fixture::Block& a, const fixture::Block& b) {
  std::string bytes(1, static_cast<char>(control));
  bytes.append(a.Bytes.begin(), a.Bytes.end());
  bytes.append(b.Bytes.begin(), b.Bytes.end());
  WriteFile(file, bytes);
}

void PerfDataSeeds(const fs::path& dir) {
  const fixture::Time t0{}, t1{2024, 5, 17, 12, 0, 1, 0};
  // Two processors and the total, among other objects and counters.
  auto three = [](std::int64_t idle, const fixture::Time& t) {
    return fixture::Build({Object{230, {6, 10}, {1, 2}},
                           Object{kProcessorObjectIndex, {240, kIdleTimeCounterIndex, 142},
                                  {idle, idle + 5000000, idle + 2500000}},
                           Object{4, {6}, {7}}},
                          t);
  };
  PerfSeed(dir / "two-processors", 3, three(1000, t0), three(6000000, t1));
  // One processor of an NT 4 system, no total; a fallback source behind it.
  auto one = [](std::int64_t idle, const fixture::Time& t) {
    return fixture::Build({Object{kProcessorObjectIndex, {kIdleTimeCounterIndex}, {idle}}}, t, 16);
  };
  PerfSeed(dir / "nt4-one-processor", 8 | 16 | 1, one(0, t0), one(9000000, t1));
  // No "Processor" object: the processor-information source takes over.
  const fixture::Block none = fixture::Build({Object{230, {6}, {1}}});
  PerfSeed(dir / "no-processor-object", 16 | 2, none, none);
  // Empty answers: the system returned no bytes (once stopped the fake platform's copy).
  WriteFile(dir / "empty-blocks", "\x2b");
}

// "Processor Information" as the system lists it: the grand total first, then each group
// from the last with its total ahead of its processors (see PerfLibGroupsTest.cpp).
Object InformationObject(const std::vector<int>& groups, std::int64_t idle) {
  Object o{1848, {240, kIdleTimeCounterIndex}, {}, {}};
  auto add = [&o](const std::string& name, std::int64_t value) {
    o.Names.push_back(std::u16string(name.begin(), name.end()));
    o.Instances.push_back(value);
  };
  add("_Total", idle);
  for (int g = static_cast<int>(groups.size()) - 1; g >= 0; --g) {
    add(std::to_string(g) + ",_Total", idle);
    for (int n = groups[g] - 1; n >= 0; --n) add(std::to_string(g) + "," + std::to_string(n), idle + n);
  }
  return o;
}

void PerfGroupsSeeds(const fs::path& dir) {
  const fixture::Time t0{}, t1{2024, 5, 17, 12, 0, 1, 0};
  // 64 + 2 processors in two groups, as the system has them (control: 2 beyond group 0).
  PerfSeed(dir / "two-groups", 2, fixture::Build({InformationObject({64, 2}, 0)}, t0),
           fixture::Build({InformationObject({64, 2}, 5000000)}, t1));
  // Three small groups among other objects, an idle-times source behind them.
  PerfSeed(dir / "three-groups", 64 | 6,
           fixture::Build({Object{230, {6}, {1}}, InformationObject({4, 1, 1}, 0)}, t0),
           fixture::Build({InformationObject({4, 1, 1}, 9000000)}, t1));
  // Empty answers: the object's query returned no bytes.
  WriteFile(dir / "empty-blocks", "\x02");
}

// The text of `dump` up to the section line of processor `processors` (the first ones).
std::string FirstProcessors(const std::string& dump, std::string_view sectionStart, int processors) {
  std::size_t at = 0;
  int seen = 0;
  while ((at = dump.find(sectionStart, at)) != std::string::npos) {
    if ((at == 0 || dump[at - 1] == '\n') && seen++ == processors) return dump.substr(0, at);
    at += sectionStart.size();
  }
  return dump;
}

void CpuDumpSeeds(const fs::path& data, const fs::path& dir) {
  WriteFile(dir / "raw-listing.txt", FirstProcessors(ReadFile(data / "cpuid-this-machine.txt"), "CPU ", 1));
  WriteFile(dir / "leaf-lines.txt",
            FirstProcessors(ReadFile(data / "cpuid-this-machine-leaves.txt"), "CPU#", 2));
}

// Each spelling of a dump (the raw listing, leaf lines, a collection's text) under a
// hostile name: quotes, controls, bidirectional controls, broken and overlong UTF-8.
void CpuJsonSeeds(const fs::path& data, const fs::path& dir) {
  // One control byte and 48 bytes of text, then the dump.
  auto seed = [&dir](const char* name, std::uint8_t control, std::string_view text, const std::string& dump) {
    std::string bytes(1, static_cast<char>(control));
    std::string padded(text);
    padded.resize(48, '\0');
    WriteFile(dir / name, bytes + padded + dump);
  };
  const std::string raw = FirstProcessors(ReadFile(data / "cpuid-this-machine.txt"), "CPU ", 1);
  const std::string leaves = FirstProcessors(ReadFile(data / "cpuid-this-machine-leaves.txt"), "CPU#", 2);
  const std::string collection =
      "CPU#000 AffMask: 0x0000000000000001\n"
      "CPUID 00000000: 0000000B-756E6547-6C65746E-49656E69 [GenuineIntel]\n"
      "CPUID 00000001: 000106D1-00080800-000CE3BD-BFEBFBFF\n"
      "  Cache:  L1 32K | L2 3M\n"
      "------[ Logical CPU #1 ]------\n"
      "CPUID 00000000: 0000000B-756E6547-6C65746E-49656E69\n";
  seed("raw-quotes", 1, "Intel(R) \"Core\" \\ i7\t\x01\x7f", raw);
  seed("leaves-utf8", 3, "Gr\xC3\xBC\xC3\x9F\xE2\x80\xAE\xE2\x81\xA6 \xED\xA0\x80 \xF4\x90\x80\x80 \xC0\xAF", leaves);
  seed("collection-cut", 5, "\xE6\x97\xA5\xE6\x9C", collection);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: MakeSeeds <test data folder> <output folder>\n");
    return 2;
  }
  try {
    const fs::path data = argv[1], out = argv[2];
    for (const char* target : {"settings", "perfdata", "perfgroups", "cpudump", "cpujson"}) {
      fs::remove_all(out / target);
      fs::create_directories(out / target);
    }
    SettingsSeeds(out / "settings");
    PerfDataSeeds(out / "perfdata");
    CpuDumpSeeds(data, out / "cpudump");
    PerfGroupsSeeds(out / "perfgroups");
    CpuJsonSeeds(data, out / "cpujson");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "MakeSeeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
