// Loading and saving a complete settings file: all 34 entries plus a section and keys of
// the user's own, as a hand-edited file holds them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
