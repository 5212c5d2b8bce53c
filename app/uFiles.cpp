#include "app/uFiles.h"

TNativePath WithExtension(TNativePath path, const TNativePath& extension) {
  // '\\' separates only where it is the system's separator; '/' does everywhere.
  constexpr auto kPreferred = std::filesystem::path::preferred_separator;
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (path[i] == '/' || path[i] == kPreferred) nameStart = i + 1;
  const std::size_t dot = path.rfind('.');
  // A name that starts with its only dot (".profile") has no extension.
  if (dot != TNativePath::npos && dot > nameStart) path.erase(dot);
  return path + extension;
}

TNativePath JoinPath(TNativePath base, const TNativePath& name) {
  constexpr auto kPreferred = std::filesystem::path::preferred_separator;
  if (!base.empty() && base.back() != '/' && base.back() != kPreferred) base += kPreferred;
  return base + name;
}

TNativePath ParentPath(const TNativePath& path) {
  constexpr auto kPreferred = std::filesystem::path::preferred_separator;
  std::size_t end = path.size();
  while (end > 0 && (path[end - 1] == '/' || path[end - 1] == kPreferred)) --end;
  while (end > 0 && path[end - 1] != '/' && path[end - 1] != kPreferred) --end;
  while (end > 1 && (path[end - 1] == '/' || path[end - 1] == kPreferred)) --end;
  return path.substr(0, end);
}

TNativePath NativeName(std::string_view ascii) { return TNativePath(ascii.begin(), ascii.end()); }
