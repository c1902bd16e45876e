// Answers page requests from the asset table: the key, its fallbacks, the media type.
#include <glib.h>

#include "assets/asset_table.h"
#include "assets/media_type.h"
#include "assets/request_path.h"

namespace countdeck {

// Answers a page request with the first candidate key the table holds. That entry ends the search
// even when it does not decode, which gives 500 rather than a later fallback; 404 is left for a
// table without even the shell.
Served Serve(const AssetTable& table, std::string_view request_path) {
  const std::string key = RequestKey(request_path);
  const std::vector<std::string> candidates = CandidateKeys(key);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (const EmbeddedAsset* asset = FindAsset(table, candidates[i])) {
      auto body = Decompress(*asset);
      if (!body) {
        return std::unexpected(NoPageFile{500, "asset " + candidates[i] + " does not decode"});
      }
      // The extension comes from the requested key, not from the candidate that matched.
      std::string media_type(MediaTypeFor(key, *body));
      return PageFile{std::move(media_type), std::move(*body)};
    }
    if (i + 1 < candidates.size()) {
      g_debug("asset %s not found, trying %s", candidates[i].c_str(), candidates[i + 1].c_str());
    }
  }
  return std::unexpected(NoPageFile{404, "not found"});
}

Served Serve(std::string_view request_path) {
  return Serve(EmbeddedAssetTable(), request_path);
}

}  // namespace countdeck
