// The settings file over any bytes: read them as the program reads its file, write the
// file back, read that and write it again. The second reading must give the record of
// the first, and the second writing must be the first byte for byte: a file that the
// program rewrote at one exit is rewritten unchanged at the next.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "app/uConfig.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process for the file, removed when the process ends.
struct TScratch {
  fs::path dir;
  fs::path file;
  TScratch() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    dir = base / ("zembra-fuzz-settings-" + std::to_string(getpid()));
    fs::create_directories(dir);
    file = dir / "Zembra.ini";
  }
  ~TScratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Fail(const char* what) {
  std::fprintf(stderr, "settings round trip: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TScratch scratch;
  {
    std::ofstream out(scratch.file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  TConfig first;
  LoadConfigFrom(scratch.file, first);
  if (!SaveConfigTo(scratch.file, first)) Fail("the first write failed");
  const std::string written = ReadAll(scratch.file);

  TConfig second;
  LoadConfigFrom(scratch.file, second);
  if (!(second == first)) Fail("the written file reads back as other settings");
  if (!SaveConfigTo(scratch.file, second)) Fail("the second write failed");
  if (ReadAll(scratch.file) != written) Fail("the second write differs from the first");
  return 0;
}
