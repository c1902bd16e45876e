// Serving the page from an asset table: the fixture page for exact cases, the real page for the
// shape of what the program ships.
#include "assets/assets.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/asset_hash.h"
#include "assets/asset_table.h"

namespace countdeck {

// Declared outside the unnamed namespace because its definition is in another source file; inside,
// this would declare a different function, private to this one.
const AssetTable& FixtureAssetTable();

namespace {

// Opened in binary so that sounds and fonts compare byte for byte. A file that cannot be opened
// reads as an empty string, which then fails the comparison with a served body that has content.
std::string ReadFixture(const std::string& relative) {
  std::ifstream in(std::string(COUNTDECK_FIXTURE_PAGE) + "/" + relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The digest's 32 bytes become 44 base64 characters. The return value copies the text into a
// std::string before g_autofree releases GLib's buffer.
std::string Base64Sha256(const std::string& bytes) {
  g_autoptr(GChecksum) sha = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sha, reinterpret_cast<const guchar*>(bytes.data()),
                    static_cast<gssize>(bytes.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(sha, digest, &length);
  g_autofree gchar* text = g_base64_encode(digest, length);
  return text;
}

const AssetTable& Fixture() {
  return FixtureAssetTable();
}

TEST(AssetTable, EveryKeySitsInTheOneSlotItsHashNames) {
  const AssetTable& table = Fixture();
  // One slot for each of the ten fixture files, with none empty; adding a file to the fixture page
  // changes this number.
  ASSERT_EQ(table.slots.size(), 10u);
  for (std::size_t slot = 0; slot < table.slots.size(); ++slot) {
    const std::string_view key = table.slots[slot].key;
    EXPECT_EQ(asset_hash::SlotOf(key, table.displacements, table.slots.size()), slot) << key;
    // Compares addresses, not contents: the result has to point into the table itself.
    EXPECT_EQ(FindAsset(table, key), &table.slots[slot]) << key;
  }
}

// Hashing places any text in some slot, so the lookup must still compare the whole key. Tidying a
// path is not its work: "/kiln.svg/" is missed here, though Serve accepts "/index.html/".
TEST(AssetTable, NonKeysAreMissed) {
  for (const char* key : {"", "/", "index.html", "/INDEX.HTML", "/assets/DS-DIGI-Lm4nP5qR.ttf",
                          "/assets", "/assets/", "/kiln.svg/", "/../index.html", "/kiln.sv"}) {
    EXPECT_EQ(FindAsset(Fixture(), key), nullptr) << key;
  }
}

TEST(AssetTable, GetGivesTheFileAsBuilt) {
  for (const char* relative : {"index.html", "assets/index-Fx7aB2cD.js",
                               "assets/click-Qf3Vg1IV.wav", "assets/grüße.txt"}) {
    const auto bytes = Get(Fixture(), std::string("/") + relative);
    ASSERT_TRUE(bytes) << relative;
    EXPECT_EQ(*bytes, ReadFixture(relative)) << relative;
  }
  EXPECT_FALSE(Get(Fixture(), "/missing.js"));
}

TEST(AssetTable, CorruptedBytesFailTheRequestInsteadOfServingGarbage) {
  const EmbeddedAsset& good = *FindAsset(Fixture(), "/assets/click-Qf3Vg1IV.wav");
  std::vector<std::uint8_t> bytes(good.brotli.begin(), good.brotli.end());
  // XOR with a value other than zero is sure to change the byte, here in the middle of the
  // compressed data.
  bytes[bytes.size() / 2] ^= 0x5a;
  // The asset only refers to the compressed bytes, so the vector must live as long as this asset
  // and the table built from it below.
  const EmbeddedAsset corrupted{good.key, bytes, good.size};
  EXPECT_FALSE(Decompress(corrupted));

  const EmbeddedAsset too_short{good.key, good.brotli.first(good.brotli.size() - 4), good.size};
  EXPECT_FALSE(Decompress(too_short));
  // The compressed data is intact, but the recorded size is one byte short, so decoding must check
  // the length it produces against that size.
  const EmbeddedAsset wrong_size{good.key, good.brotli, good.size - 1};
  EXPECT_FALSE(Decompress(wrong_size));

  // With one slot and a displacement of 0, the key can only land in slot 0, so the damaged asset
  // is found under its own name without building a real hash table.
  const EmbeddedAsset slots[] = {corrupted};
  const std::uint32_t displacements[] = {0};
  const AssetTable table{slots, displacements, {}};
  const Served served = Serve(table, "/assets/click-Qf3Vg1IV.wav");
  ASSERT_FALSE(served);
  // A key that exists but does not decode is a 500. Falling back to the shell, as for a missing
  // key, would hide the damage behind a good answer.
  EXPECT_EQ(served.error().status, 500);
  EXPECT_EQ(served.error().text, "asset /assets/click-Qf3Vg1IV.wav does not decode");
}

struct ServeCase {
  const char* request;
  const char* served_file;  // under the fixture page
  const char* media_type;
};

class ServeFixture : public testing::TestWithParam<ServeCase> {};

TEST_P(ServeFixture, AnswersWithTheFileAndItsMediaType) {
  const ServeCase& c = GetParam();
  const Served served = Serve(Fixture(), c.request);
  ASSERT_TRUE(served) << served.error().text;
  EXPECT_EQ(served->media_type, c.media_type);
  EXPECT_EQ(served->body, ReadFixture(c.served_file));
}

// Paths are percent-decoded and stripped of extra slashes and "." parts, then tried as they are,
// with ".html", with "/index.html", and last as the shell. So "/docs" passes "/docs.html" and
// stops at "/docs/index.html". ".." is not resolved: "/assets/%2E%2E/kiln.svg" gets the shell's
// bytes and not the picture, though its type still follows the .svg in the request.
INSTANTIATE_TEST_SUITE_P(
    RequestPaths, ServeFixture,
    testing::Values(
        ServeCase{"/", "index.html", "text/html"}, ServeCase{"", "index.html", "text/html"},
        ServeCase{"/index.html", "index.html", "text/html"},
        ServeCase{"/index.html/", "index.html", "text/html"},
        ServeCase{"/assets/click-Qf3Vg1IV.wav", "assets/click-Qf3Vg1IV.wav", "audio/x-wav"},
        ServeCase{"/assets/beep%2DkeLGoKEX.wav", "assets/beep-keLGoKEX.wav", "audio/x-wav"},
        ServeCase{"/assets/DS-DIGI-Lm4nP5qR.TTF", "assets/DS-DIGI-Lm4nP5qR.TTF",
                  "application/font-sfnt"},
        // Keys are case-sensitive: the lower-case extension is another, missing, file.
        ServeCase{"/assets/DS-DIGI-Lm4nP5qR.ttf", "index.html", "text/html"},
        ServeCase{"/assets/index-Fx7aB2cD.js", "assets/index-Fx7aB2cD.js", "text/javascript"},
        ServeCase{"/assets/index-Qz9yX8wV.css", "assets/index-Qz9yX8wV.css", "text/css"},
        ServeCase{"/kiln.svg", "kiln.svg", "image/svg+xml"},
        ServeCase{"/settings", "index.html", "text/html"},
        ServeCase{"/deep/er/path/than/any", "index.html", "text/html"},
        ServeCase{"/about", "about.html", "text/html"},
        ServeCase{"/docs", "docs/index.html", "text/html"},
        ServeCase{"/docs/", "docs/index.html", "text/html"},
        ServeCase{"//assets//./click-Qf3Vg1IV.wav", "assets/click-Qf3Vg1IV.wav", "audio/x-wav"},
        ServeCase{"/assets/gr%C3%BC%C3%9Fe.txt", "assets/grüße.txt", "text/plain"},
        // A missing .svg still gets the shell, typed by its extension.
        ServeCase{"/missing.svg", "index.html", "image/svg+xml"},
        // Invalid escapes and invalid UTF-8 name no key; they fall back to the shell.
        ServeCase{"/assets/%ZZclick.wav", "index.html", "text/html"},
        ServeCase{"/assets/click-Qf3Vg1IV.wav%", "index.html", "text/html"},
        ServeCase{"/%FF%FE", "index.html", "text/html"},
        ServeCase{"/%00", "index.html", "text/html"},
        // Dot-dot parts never leave the table: there is nothing above its root.
        ServeCase{"/../index.html", "index.html", "text/html"},
        ServeCase{"/assets/../../../etc/passwd", "index.html", "text/html"},
        ServeCase{"/..%2F..%2Fetc%2Fpasswd", "index.html", "text/html"},
        ServeCase{"/assets/%2E%2E/kiln.svg", "index.html", "image/svg+xml"}));

TEST(Serve, FallbacksLogTheMissingPathAndTheNextAttempt) {
  std::vector<std::string> lines;
  // GLib takes a plain function here, so the lambda captures nothing and gets the list through the
  // data pointer. The handler must be removed before the list goes out of scope.
  const guint handler = g_log_set_handler(
      "countdeck", G_LOG_LEVEL_DEBUG,
      [](const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
        static_cast<std::vector<std::string>*>(data)->push_back(message);
      },
      &lines);
  Serve(Fixture(), "/settings");
  Serve(Fixture(), "/kiln.svg");
  g_log_remove_handler("countdeck", handler);

  // All three lines come from "/settings"; "/kiln.svg" is found at the first attempt and logs
  // nothing.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "asset /settings not found, trying /settings.html");
  EXPECT_EQ(lines[1], "asset /settings.html not found, trying /settings/index.html");
  EXPECT_EQ(lines[2], "asset /settings/index.html not found, trying /index.html");
}

// An empty table has no slots at all, so the lookup must cope with a slot count of zero. With even
// the last attempt, "/index.html", missing, the answer is 404 and not 500.
TEST(Serve, WithoutAShellTheRequestIsNotFound) {
  const AssetTable empty{};
  for (const char* request : {"/", "/settings"}) {
    const Served served = Serve(empty, request);
    ASSERT_FALSE(served) << request;
    EXPECT_EQ(served.error().status, 404);
    EXPECT_EQ(served.error().text, "not found");
  }
}

TEST(Serve, EachRequestGetsItsOwnFreshBuffer) {
  Served first = Serve(Fixture(), "/index.html");
  ASSERT_TRUE(first);
  // Changing one answer must not reach the next, so a body may not be a shared or cached buffer.
  first->body.assign("changed");
  EXPECT_EQ(Serve(Fixture(), "/index.html")->body, ReadFixture("index.html"));
}

TEST(ScriptDigests, OneEntryPerScriptMatchingTheServedScript) {
  const AssetTable& table = Fixture();
  ASSERT_EQ(table.script_digests.size(), 1u);
  const Served script = Serve(table, "/assets/index-Fx7aB2cD.js");
  ASSERT_TRUE(script);
  // The quotes are part of the value: this is how a Content-Security-Policy names a script by its
  // hash. It has to be taken over the exact bytes served, or the browser would block the script.
  EXPECT_EQ(table.script_digests[0], "'sha256-" + Base64Sha256(script->body) + "'");
}

// The page the program ships: whatever the page build produced, served whole and typed right.
TEST(EmbeddedPage, ServesTheBuiltShellScriptAndSounds) {
  const AssetTable& table = EmbeddedAssetTable();
  ASSERT_FALSE(table.slots.empty()) << "the build always embeds the page";
  const Served served_shell = Serve("/");
  ASSERT_TRUE(served_shell);
  const PageFile& shell = *served_shell;
  EXPECT_EQ(shell.media_type, "text/html");
  EXPECT_NE(shell.body.find("<div id=\"app\">"), std::string::npos);
  // A path with no file gets the same shell.
  EXPECT_EQ(Serve("/settings")->body, shell.body);

  std::size_t scripts = 0;
  for (const EmbeddedAsset& asset : table.slots) {
    const Served served = Serve(asset.key);
    ASSERT_TRUE(served) << asset.key;
    const PageFile& response = *served;
    // The size recorded at build time must match the decoded body, which also shows that each key
    // serves its own file in full.
    EXPECT_EQ(response.body.size(), asset.size) << asset.key;
    if (asset.key.ends_with(".js")) {
      ++scripts;
      EXPECT_EQ(response.media_type, "text/javascript") << asset.key;
      // A script without its digest in the list fails here; the count after the loop catches
      // digests that belong to no script.
      EXPECT_NE(std::ranges::find(ScriptDigests(), "'sha256-" + Base64Sha256(response.body) + "'"),
                ScriptDigests().end())
          << asset.key;
      // The shell must name the script by its full key, or the page would load without its code.
      EXPECT_NE(shell.body.find(std::string(asset.key)), std::string::npos)
          << "the shell names " << asset.key;
    }
    if (asset.key.ends_with(".wav")) {
      EXPECT_EQ(response.media_type, "audio/x-wav") << asset.key;
    }
    if (asset.key.ends_with(".css")) {
      EXPECT_EQ(response.media_type, "text/css") << asset.key;
    }
  }
  EXPECT_EQ(scripts, 1u);
  EXPECT_EQ(ScriptDigests().size(), scripts);
  // The shell has no scripts written into the page itself, so there are no digests to list for
  // them.
  EXPECT_TRUE(InlineScriptDigests("/index.html").empty());
}

}  // namespace
}  // namespace countdeck
