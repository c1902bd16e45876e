// Any request path, served from the page's table, the test fixture's, the fixture's without its
// page shell, and an empty table. The answer must be the table's own asset for the first key the
// path names (key, key.html, key/index.html, the shell), or not found; never anything else.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_table.h"
#include "assets/request_path.h"

namespace countdeck {
const AssetTable& FixtureAssetTable();
}  // namespace countdeck

namespace {

using countdeck::AssetTable;
using countdeck::EmbeddedAsset;

[[noreturn]] void Fail(std::string_view what, std::string_view path, std::string_view detail) {
  std::fprintf(stderr, "asset request: %.*s\n  path: %.*s\n  detail: %.*s\n",
               static_cast<int>(what.size()), what.data(), static_cast<int>(path.size()),
               path.data(), static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// A table with every asset decoded up front, searched by plain comparison (not the perfect hash).
struct Oracle {
  const AssetTable* table;
  std::map<std::string, std::string, std::less<>> bodies;

  explicit Oracle(const AssetTable& t) : table(&t) {
    for (const EmbeddedAsset& asset : t.slots) {
      if (asset.key.empty())
        continue;  // a removed entry (see ShellessFixture)
      auto body = countdeck::Decompress(asset);
      if (!body)
        Fail("a table asset does not decode", asset.key, "");
      bodies.emplace(std::string(asset.key), std::move(*body));
    }
  }
};

// The fixture table with its shell's key blanked: the same perfect hash, but "/index.html" is no
// longer found, so unknown paths end in not found. No request key is ever empty.
AssetTable ShellessFixture() {
  static std::vector<EmbeddedAsset> slots;
  const AssetTable& fixture = countdeck::FixtureAssetTable();
  slots.assign(fixture.slots.begin(), fixture.slots.end());
  for (EmbeddedAsset& asset : slots) {
    if (asset.key == countdeck::kPageShellKey)
      asset.key = {};
  }
  return {slots, fixture.displacements, fixture.script_digests};
}

std::vector<Oracle>& Oracles() {
  static const AssetTable shellless = ShellessFixture();
  static const AssetTable empty{};
  static std::vector<Oracle> oracles{Oracle(countdeck::EmbeddedAssetTable()),
                                     Oracle(countdeck::FixtureAssetTable()), Oracle(shellless),
                                     Oracle(empty)};
  return oracles;
}

// Plain %XX decoding, for comparison where the result needs no repair.
std::string PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && g_ascii_isxdigit(text[i + 1]) &&
        g_ascii_isxdigit(text[i + 2])) {
      out += static_cast<char>(g_ascii_xdigit_value(text[i + 1]) * 16 +
                               g_ascii_xdigit_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// GLib refuses NUL inside a counted string; NUL is valid UTF-8, so it is swapped for another
// one-byte character before asking.
bool ValidUtf8(std::string_view text) {
  std::string copy(text);
  for (char& c : copy) {
    if (c == '\0')
      c = '\x01';
  }
  return g_utf8_validate(copy.data(), static_cast<gssize>(copy.size()), nullptr) != FALSE;
}

void CheckKey(std::string_view path, const std::string& key) {
  if (!key.starts_with('/'))
    Fail("request key does not start with /", path, key);
  if (key.ends_with('/'))
    Fail("request key ends with /", path, key);
  if (key.find("//") != std::string::npos || key.find("/./") != std::string::npos ||
      key.ends_with("/."))
    Fail("request key keeps an empty or \".\" part", path, key);
  if (!ValidUtf8(key))
    Fail("request key is not UTF-8", path, key);

  std::string_view trimmed = path;
  if (trimmed.ends_with('/'))
    trimmed.remove_suffix(1);
  const std::string decoded = countdeck::PercentDecodeLossy(trimmed);
  if (!ValidUtf8(decoded))
    Fail("decoded path is not UTF-8", path, decoded);
  const std::string plain = PercentDecode(trimmed);
  if (ValidUtf8(plain) ? decoded != plain : decoded.find("\xEF\xBF\xBD") == std::string::npos)
    Fail("percent decoding differs from plain decoding", path, decoded);
}

void CheckServe(const Oracle& oracle, std::string_view path, const std::string& key) {
  const std::string candidates[] = {key, key + ".html", key + "/index.html",
                                    std::string(countdeck::kPageShellKey)};
  const std::string* expected = nullptr;
  for (const std::string& candidate : candidates) {
    const bool present = oracle.bodies.contains(candidate);
    const EmbeddedAsset* found = countdeck::FindAsset(*oracle.table, candidate);
    if ((found != nullptr) != present || (found != nullptr && found->key != candidate))
      Fail("perfect-hash look-up disagrees with the table", path, candidate);
    if (present && expected == nullptr)
      expected = &candidate;
  }

  const countdeck::Served served = countdeck::Serve(*oracle.table, path);
  if (expected == nullptr) {
    if (served || served.error().status != 404)
      Fail("a path outside the table was answered", path,
           served ? served->body.substr(0, 80) : served.error().text);
    return;
  }
  if (!served)
    Fail("a table asset was not served", path, *expected);
  const countdeck::PageFile& response = *served;
  if (response.body != oracle.bodies.find(*expected)->second)
    Fail("served bytes are not the first candidate's asset", path, *expected);
  if (response.media_type.empty() || response.media_type.find('/') == std::string::npos)
    Fail("served without a media type", path, response.media_type);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  Oracles();  // decodes every asset once, before the first input
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const std::string key = countdeck::RequestKey(path);
  CheckKey(path, key);
  for (const Oracle& oracle : Oracles()) {
    CheckServe(oracle, path, key);
  }
  return 0;
}
