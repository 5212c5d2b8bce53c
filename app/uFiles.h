#pragma once
// The few file operations of the settings file, by a path in the system's own
// characters (UTF-16 on Windows), through the C runtime and the system's calls. The C++
// file streams and std::filesystem would bring the whole locale machinery into the
// executable, several hundred kilobytes of it, for these few calls.

#include <cstdint>
#include <filesystem>  // for the character type of the system's paths only
#include <optional>
#include <string>
#include <string_view>

using TNativePath = std::filesystem::path::string_type;

// The system's code of why a file operation failed (GetLastError on Windows, errno
// elsewhere); 0 for none.
using TFileError = std::uint32_t;
// The code of the last of these operations that failed on this thread; each one that
// returns false leaves the code of its failing step.
TFileError LastFileError();

// The file's bytes; none when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const TNativePath& file);
// Creates or truncates the file and writes `bytes`; false when any step failed.
bool WriteFileBytes(const TNativePath& file, std::string_view bytes);
// Writes `bytes` into the existing file at `offset` (growing it when they reach past its
// end), never truncating it, and has them reach the disk before it returns: a disk
// without room for them fails here, not later.
bool WriteFileBytesAt(const TNativePath& file, std::uint64_t offset, std::string_view bytes);
// Cuts the existing file to `size` bytes (or grows it with zeros).
bool ResizeFile(const TNativePath& file, std::uint64_t size);

// Something (a file, a folder, ...) stands at that name.
bool PathExists(const TNativePath& path);
// A file, not a folder or anything else.
bool IsRegularFile(const TNativePath& path);
// A file that its owner may not write to (the read-only attribute on Windows).
bool IsReadOnlyFile(const TNativePath& path);
// Puts the file `from` in the place of `to`, replacing it.
bool RenameFile(const TNativePath& from, const TNativePath& to);
// Deletes the file; false when it could not.
bool RemoveFile(const TNativePath& path);

// Opens the existing file for writing without changing it: whether the program may
// write to it.
bool OpensForWriting(const TNativePath& file);
// Creates the folder and any missing parents; true when it stands as a folder afterwards.
bool MakeFolders(const TNativePath& folder);
// `base` and `name` joined by the system's separator.
TNativePath JoinPath(TNativePath base, const TNativePath& name);
// The path without its last part ("" when it has a single part).
TNativePath ParentPath(const TNativePath& path);
// A plain ASCII name in the system's path characters.
TNativePath NativeName(std::string_view ascii);

// The path with the extension of its last part replaced by `extension` (".ini"), or
// `extension` appended when it has none.
TNativePath WithExtension(TNativePath path, const TNativePath& extension);
