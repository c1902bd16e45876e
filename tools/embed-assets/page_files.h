// The files of a built page folder, keyed as the asset table keys them.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace countdeck::embed {

struct PageFile {
  std::string key;    // "/assets/index-D70QbYXy.js": path from the folder root, "/" between parts
  std::string bytes;  // the file as built
};

// Every regular file below root, sorted by key byte for byte, so the output never depends on the
// order the file system lists them in.
std::expected<std::vector<PageFile>, std::string> ReadPageFolder(const std::filesystem::path& root);

}  // namespace countdeck::embed
