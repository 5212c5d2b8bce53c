#include "app/uConfigPlace.h"

#include <string>

namespace {

class TLiveConfigPlaces final : public IConfigPlaces {
 public:
  bool CanWrite(const TNativePath& file) override {
    if (IsRegularFile(file)) {
      // The read-only attribute (owner write bit) first: the save leaves such a file alone.
      return !IsReadOnlyFile(file) && OpensForWriting(file);
    }
    if (PathExists(file)) return false;  // a folder or some other thing in the file's place
    // No file yet: whether the folder takes a new one. The probe has a name of its own,
    // so that a failure part-way never leaves an empty settings file.
    const TNativePath probe = file + NativeName(".probe");
    if (PathExists(probe)) return false;
    const bool made = WriteFileBytes(probe, {});
    RemoveFile(probe);
    return made;
  }
  // A folder in the file's place is no file: none to seed from (the user's file starts
  // empty), none to prefer.
  bool Exists(const TNativePath& file) override { return IsRegularFile(file); }
  bool MakeFolder(const TNativePath& folder) override { return MakeFolders(folder); }
  bool Copy(const TNativePath& from, const TNativePath& to) override {
    // Only the content: a read-only file's attribute must not come along.
    const auto text = ReadFileBytes(from);
    if (!text) return false;
    if (WriteFileBytes(to, *text)) return true;
    RemoveFile(to);
    return false;
  }
};

}  // namespace

IConfigPlaces& LiveConfigPlaces() {
  static TLiveConfigPlaces live;
  return live;
}

TNativePath UserConfigFileIn(const TNativePath& userData) {
  return JoinPath(JoinPath(userData, NativeName("Zembra")), NativeName("Zembra.ini"));
}

TNativePath ChooseConfigFile(const TNativePath& beside, const TNativePath& userData, IConfigPlaces& places) {
  if (userData.empty() || places.CanWrite(beside)) return beside;
  const TNativePath user = UserConfigFileIn(userData);
  if (places.Exists(user)) return user;
  if (!places.MakeFolder(ParentPath(user))) return beside;
  if (places.Exists(beside) && !places.Copy(beside, user)) return beside;
  return user;
}
