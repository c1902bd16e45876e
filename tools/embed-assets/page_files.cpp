// Reads a built page folder into memory.
#include "page_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace countdeck::embed {
namespace {

// Walks a folder tree and loads each regular file whole, in binary, under a key built from its
// relative path. The first file that cannot be read ends the walk with its error, so callers get
// the full list or none.
std::expected<std::string, std::string> ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::unexpected("cannot open " + path.string());
  }
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    return std::unexpected("cannot read " + path.string());
  }
  return bytes;
}

}  // namespace

std::expected<std::vector<PageFile>, std::string> ReadPageFolder(
    const std::filesystem::path& root) {
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    return std::unexpected("page folder " + root.string() + " does not exist");
  }
  std::vector<PageFile> files;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) {
      continue;
    }
    auto bytes = ReadWhole(it->path());
    if (!bytes) {
      return std::unexpected(bytes.error());
    }
    std::string key;
    // Joining the parts by hand gives a leading "/" and the same separator on each platform: root
    // "dist" and "dist/assets/a.js" give "/assets/a.js".
    for (const auto& part : it->path().lexically_relative(root)) {
      key += '/';
      key += part.generic_string();
    }
    files.push_back({std::move(key), std::move(*bytes)});
  }
  // A listing error also ends the loop, so it must be told apart here from a finished walk.
  if (ec) {
    return std::unexpected("cannot list " + root.string() + ": " + ec.message());
  }
  std::ranges::sort(files, {}, &PageFile::key);
  return files;
}

}  // namespace countdeck::embed
