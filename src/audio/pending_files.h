// TEMPORARY: stand-ins for the shared file helpers until they land.
#pragma once
#include <filesystem>
#include <string>

namespace pending {
inline bool filepresent(const std::string& path) {
  std::error_code ec;
  // The error code overload reports failures such as a denied folder as false instead of throwing.
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
inline bool folderpresent(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}
inline void deleteifexists(const std::string& path) {
  std::error_code ec;
  // A missing file is not an error, and other failures are ignored.
  std::filesystem::remove(path, ec);
}
inline std::string tempfolder() {
  std::error_code ec;
  auto t = std::filesystem::temp_directory_path(ec);
  // The trailing slash lets callers append a file name directly.
  return ec ? std::string() : t.string() + "/";
}
// Trailing slashes are dropped first, so "a/b/" gives "b" and "/" gives an empty string.
inline std::string filepart(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  auto p = path.rfind('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}
inline std::string extensionof(const std::string& path) {
  auto dot = path.rfind('.');
  if (dot == std::string::npos) return {};
  auto slash = path.rfind('/');
  // A dot in a folder name does not count: "v1.2/song" has no extension, while "a.tar.gz" gives
  // "gz".
  if (slash != std::string::npos && slash > dot) return {};
  return path.substr(dot + 1);
}
}  // namespace pending
