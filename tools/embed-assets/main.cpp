// embed-assets: built page folder -> C++ source of the asset table.
//   embed-assets <page folder> <output .cpp> <function name>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "encode.h"
#include "page_files.h"
#include "perfect_hash.h"
#include "source_writer.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "embed-assets: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace countdeck::embed;
  if (argc != 4) {
    return Fail("usage: embed-assets <page folder> <output .cpp> <function name>");
  }
  const std::filesystem::path output = argv[2];
  auto files = ReadPageFolder(argv[1]);
  if (!files) {
    return Fail(files.error());
  }
  // A page without its entry point would build a program that shows nothing.
  if (std::ranges::none_of(*files,
                           [](const PageFile& file) { return file.key == "/index.html"; })) {
    return Fail(std::string(argv[1]) + " has no /index.html: not a built page");
  }

  std::vector<EncodedAsset> assets;
  std::vector<std::string> keys;
  std::vector<std::string> script_digests;
  for (const auto& file : *files) {
    auto brotli = BrotliCompress(file.bytes);
    if (!brotli) {
      return Fail(file.key + ": " + brotli.error());
    }
    if (IsScriptKey(file.key)) {
      script_digests.push_back(ScriptDigest(file.bytes));
    }
    keys.push_back(file.key);
    assets.push_back({file.key, std::move(*brotli), file.bytes.size()});
  }
  auto hash = BuildPerfectHash(keys);
  if (!hash) {
    return Fail(hash.error());
  }

  // Written beside and renamed, so an interrupted run never leaves half a source behind.
  const std::filesystem::path partial = output.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << WriteAssetSource(assets, *hash, script_digests, argv[3]);
    if (!out.flush()) {
      return Fail("cannot write " + partial.string());
    }
  }
  std::error_code ec;
  std::filesystem::rename(partial, output, ec);
  if (ec) {
    return Fail("cannot write " + output.string() + ": " + ec.message());
  }
  return 0;
}
