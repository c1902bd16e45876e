// One-probe look-up in the asset table and Brotli decoding of an entry.
#include <brotli/decode.h>

#include "assets/asset_hash.h"
#include "assets/asset_table.h"

namespace countdeck {

const EmbeddedAsset* FindAsset(const AssetTable& table, std::string_view key) {
  if (table.slots.empty()) {
    return nullptr;
  }
  const EmbeddedAsset& candidate =
      table.slots[asset_hash::SlotOf(key, table.displacements, table.slots.size())];
  return candidate.key == key ? &candidate : nullptr;
}

std::optional<std::string> Decompress(const EmbeddedAsset& asset) {
  std::string bytes(asset.size, '\0');
  std::size_t decoded = bytes.size();
  // The exact size is known, so a stream that would decode to more (or less) is refused.
  if (BrotliDecoderDecompress(asset.brotli.size(), asset.brotli.data(), &decoded,
                              reinterpret_cast<std::uint8_t*>(bytes.data())) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != asset.size) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> Get(const AssetTable& table, std::string_view key) {
  const EmbeddedAsset* asset = FindAsset(table, key);
  return asset ? Decompress(*asset) : std::nullopt;
}

std::optional<std::string> Get(std::string_view key) {
  return Get(EmbeddedAssetTable(), key);
}

std::span<const std::string_view> ScriptDigests() {
  return EmbeddedAssetTable().script_digests;
}

// The page shell carries no inline script, and no other page exists.
std::span<const std::string_view> InlineScriptDigests(std::string_view /*page_key*/) {
  return {};
}

}  // namespace countdeck
