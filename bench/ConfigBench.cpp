// Loading and saving a complete settings file: all 34 entries plus a section and keys of
// the user's own, as a hand-edited file holds them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/uConfig.h"

namespace {

namespace fs = std::filesystem;

fs::path PreparedFile() {
  const fs::path dir = fs::temp_directory_path() / "zembra-config-bench";
  fs::create_directories(dir);
  const fs::path file = dir / "Zembra.ini";
  TConfig config;
  config.Rate = 1000;
  config.PosX = 640;
  SaveConfigTo(file, config);
  std::ofstream(file, std::ios::binary | std::ios::app)
      << "[Notes]\r\nOwner=someone\r\nComment=kept across saves\r\n\r\n";
  return file;
}

void BM_LoadConfig(benchmark::State& state) {
  const fs::path file = PreparedFile();
  for (auto _ : state) {
    TConfig config;
    LoadConfigFrom(file, config);
    benchmark::DoNotOptimize(config);
  }
}
BENCHMARK(BM_LoadConfig);

void BM_SaveConfig(benchmark::State& state) {
  const fs::path file = PreparedFile();
  TConfig config;
  LoadConfigFrom(file, config);
  for (auto _ : state) benchmark::DoNotOptimize(SaveConfigTo(file, config));
}
BENCHMARK(BM_SaveConfig);

// A settings file that carries a large section of the user's own: `count` entries of
// about a dozen bytes each (80,000 make a file of about 1 MB). Reading and writing must
// stay linear in the size of the file.
fs::path LargeFile(std::int64_t count) {
  const fs::path dir = fs::temp_directory_path() / "zembra-config-bench";
  fs::create_directories(dir);
  const fs::path file = dir / ("Large" + std::to_string(count) + ".ini");
  std::string text = "[General]\r\nRate=1000\r\n\r\n[Archive]\r\n";
  for (std::int64_t i = 0; i < count; ++i) text += "Item" + std::to_string(i) + "=v" + std::to_string(i % 97) + "\r\n";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  return file;
}

void BM_ReadLargeFile(benchmark::State& state) {
  const fs::path file = LargeFile(state.range(0));
  for (auto _ : state) {
    TConfig config;
    LoadConfigFrom(file, config);
    benchmark::DoNotOptimize(config);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadLargeFile)->Arg(10000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

// Each iteration reads the file back and rewrites it, as the close of the widget does.
void BM_WriteLargeFile(benchmark::State& state) {
  const fs::path file = LargeFile(state.range(0));
  TConfig config;
  for (auto _ : state) benchmark::DoNotOptimize(SaveConfigTo(file, config));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteLargeFile)->Arg(10000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace
