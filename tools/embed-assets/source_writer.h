// Writes the asset table as C++ source.
#pragma once

#include <string>
#include <vector>

#include "perfect_hash.h"

namespace countdeck::embed {

struct EncodedAsset {
  std::string key;
  std::string brotli;
  std::size_t size = 0;
};

// A translation unit defining `const AssetTable& <function>()` in namespace countdeck. The text
// depends only on its arguments.
std::string WriteAssetSource(const std::vector<EncodedAsset>& assets, const PerfectHash& hash,
                             const std::vector<std::string>& script_digests,
                             const std::string& function);

}  // namespace countdeck::embed
