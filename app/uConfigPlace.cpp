#include "app/uConfigPlace.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

class TLiveConfigPlaces final : public IConfigPlaces {
 public:
  bool CanWrite(const fs::path& file) override {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (fs::is_regular_file(st)) {
      // The read-only attribute (owner write bit) first: the save leaves such a file alone.
      if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) return false;
      std::fstream probe(file, std::ios::in | std::ios::out | std::ios::binary);
      return static_cast<bool>(probe);
    }
    if (fs::exists(st)) return false;  // a folder or some other thing in the file's place
    // No file yet: whether the folder takes a new one. The probe has a name of its own,
    // so that a failure part-way never leaves an empty settings file.
    fs::path probeName = file;
    probeName += ".probe";
    if (fs::exists(probeName, ec)) return false;
    bool made = false;
    {
      std::ofstream probe(probeName, std::ios::binary);
      made = static_cast<bool>(probe);
    }
    if (made) fs::remove(probeName, ec);
    return made;
  }
  bool Exists(const fs::path& file) override {
    std::error_code ec;
    return fs::exists(file, ec);
  }
  bool MakeFolder(const fs::path& folder) override {
    std::error_code ec;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec);
  }
  bool Copy(const fs::path& from, const fs::path& to) override {
    std::error_code ec;
    // Only the content: a read-only file's attribute must not come along.
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return false;
    {
      std::ofstream out(to, std::ios::binary | std::ios::trunc);
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      out.close();
      if (out) return true;
    }
    fs::remove(to, ec);
    return false;
  }
};

}  // namespace

IConfigPlaces& LiveConfigPlaces() {
  static TLiveConfigPlaces live;
  return live;
}

fs::path UserConfigFileIn(const fs::path& userData) { return userData / "Zembra" / "Zembra.ini"; }

fs::path ChooseConfigFile(const fs::path& beside, const fs::path& userData, IConfigPlaces& places) {
  if (userData.empty() || places.CanWrite(beside)) return beside;
  const fs::path user = UserConfigFileIn(userData);
  if (places.Exists(user)) return user;
  if (!places.MakeFolder(user.parent_path())) return beside;
  if (places.Exists(beside) && !places.Copy(beside, user)) return beside;
  return user;
}
