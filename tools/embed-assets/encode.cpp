// Brotli via libbrotlienc; SHA-256 and Base64 via GLib.
#include "encode.h"

#include <brotli/encode.h>
#include <glib.h>

#include <cstdint>

namespace countdeck::embed {

// Turns page file bytes into what the asset table needs: a Brotli stream and, for keys that name
// scripts, a quoted SHA-256 digest. Compression reports failure through the returned error, and
// the functions share no state.
std::expected<std::string, std::string> BrotliCompress(std::string_view bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  // The bound is 0 when it would overflow, so a size with some headroom is used instead.
  if (out.empty()) {
    out.resize(bytes.size() + 1024);
  }
  // Goes in as the buffer's capacity and comes back as the number of bytes written.
  std::size_t out_size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                             &out_size, reinterpret_cast<std::uint8_t*>(out.data()))) {
    return std::unexpected("Brotli compression failed");
  }
  out.resize(out_size);
  return out;
}

std::string ScriptDigest(std::string_view bytes) {
  g_autoptr(GChecksum) sha = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sha, reinterpret_cast<const guchar*>(bytes.data()),
                    static_cast<gssize>(bytes.size()));
  std::uint8_t digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(sha, digest, &length);
  g_autofree gchar* base64 = g_base64_encode(digest, length);
  return std::string("'sha256-") + base64 + "'";
}

bool IsScriptKey(std::string_view key) {
  // Both endings are needed: "/a.mjs" does not end with ".js".
  return key.ends_with(".js") || key.ends_with(".mjs");
}

}  // namespace countdeck::embed
