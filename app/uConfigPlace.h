#pragma once
// Where the settings file lives. Zembra.ini beside the executable is the first choice,
// the portable use; when the program may not write there (a read-only file, a folder
// such as Program Files that a standard user cannot write to), the settings live in the
// user's application-data folder instead, so that a change is never lost at exit. The
// choice is made once at start, and reading and writing use the same file.

#include "app/uFiles.h"

// What the choice needs to know of the disk. A test puts its own in place of the live
// one to play what the process may not do.
class IConfigPlaces {
 public:
  virtual ~IConfigPlaces() = default;
  // Whether the program may write `file`: the file itself when it exists (a read-only
  // file counts as not writable), otherwise a new file in its folder.
  virtual bool CanWrite(const TNativePath& file) = 0;
  // A file (not a folder or anything else) stands at that name.
  virtual bool Exists(const TNativePath& file) = 0;
  // Creates `folder` and its parents; true when it exists afterwards.
  virtual bool MakeFolder(const TNativePath& folder) = 0;
  // Copies the content of `from` into a new file `to`.
  virtual bool Copy(const TNativePath& from, const TNativePath& to) = 0;
};
IConfigPlaces& LiveConfigPlaces();

// The file of the user's own settings under the application-data folder `userData`:
// userData\Zembra\Zembra.ini.
TNativePath UserConfigFileIn(const TNativePath& userData);

// The settings file to use. `beside` is the file beside the executable; `userData` the
// user's application-data folder (empty when the system named none).
// - `beside` when the program may write it;
// - otherwise the user's file, which is made on its first use: its folder is created and,
//   when `beside` exists (read-only), its content copied as the starting point;
// - `beside` again when the user's file cannot be made: its values are read at least.
TNativePath ChooseConfigFile(const TNativePath& beside, const TNativePath& userData,
                             IConfigPlaces& places = LiveConfigPlaces());
