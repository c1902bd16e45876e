// The build-time embedder: perfect hash construction, digests, deterministic output.
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "assets/asset_hash.h"
#include "encode.h"
#include "page_files.h"
#include "perfect_hash.h"

namespace countdeck::embed {
namespace {

// Binary mode and stream buffer iterators bring back the bytes unaltered. A file that cannot be
// opened reads as an empty string, not as an error.
std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Works out each key's slot again from the displacements and compares it with the builder's own
// answer. A fatal assertion in here leaves only this helper, so the calling test goes on with its
// next key set.
void CheckPerfect(const std::vector<std::string>& keys) {
  const auto hash = BuildPerfectHash(keys);
  ASSERT_TRUE(hash) << hash.error();
  ASSERT_EQ(hash->displacements.size(), asset_hash::BucketCount(keys.size()));
  std::set<std::size_t> slots;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::size_t slot = asset_hash::SlotOf(keys[i], hash->displacements, keys.size());
    EXPECT_EQ(slot, hash->slot_of_key[i]) << keys[i];
    slots.insert(slot);
  }
  // The set drops repeats: if two of ten keys met in one slot, it would hold nine.
  EXPECT_EQ(slots.size(), keys.size()) << "no two keys share a slot";
}

TEST(BuildPerfectHash, PlacesEveryKeyInItsOwnSlot) {
  // No keys at all is valid input and must build, not fail.
  CheckPerfect({});
  CheckPerfect({"/index.html"});
  CheckPerfect({"/index.html", "/kiln.svg", "/assets/index-D70QbYXy.js",
                "/assets/index-BCRMIi4N.css", "/assets/DS-DIGI-dG6DdXEc.TTF",
                "/assets/beep-keLGoKEX.wav", "/assets/click-Qf3Vg1IV.wav",
                "/assets/switch-BDknYiiA.wav", "/assets/switch_2-BuLH5GHt.wav",
                "/assets/alarm-fm-ZxIKg.wav"});
  std::vector<std::string> many;
  for (int i = 0; i < 2000; ++i) {
    many.push_back("/assets/chunk-" + std::to_string(i) + ".js");
  }
  CheckPerfect(many);
}

TEST(BuildPerfectHash, RefusesDuplicateKeys) {
  // The repeated key is not next to its twin, so comparing neighbours in input order would miss
  // it. Equal keys always hash alike, so no displacement could part them.
  const auto hash = BuildPerfectHash({"/a", "/b", "/a"});
  ASSERT_FALSE(hash);
  EXPECT_EQ(hash.error(), "duplicate asset keys");
}

TEST(ScriptDigest, IsQuotedBase64Sha256) {
  // The single quotes belong to the result, so it can go into script-src unchanged. A SHA-256 is
  // 32 bytes, which base64 writes as 44 characters ending in one "=".
  EXPECT_EQ(ScriptDigest(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(ScriptDigest("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
  EXPECT_TRUE(IsScriptKey("/assets/index-D70QbYXy.js"));
  EXPECT_TRUE(IsScriptKey("/worker.mjs"));
  EXPECT_FALSE(IsScriptKey("/assets/index-BCRMIi4N.css"));
  // This key holds the letters "js" but does not end in ".js", so a search for the bare letters
  // would wrongly accept it.
  EXPECT_FALSE(IsScriptKey("/json"));
}

// Byte order puts capitals before small letters, so DS-DIGI comes ahead of beep. Whole keys are
// compared, so /docs/index.html sorts before /index.html although it lies deeper.
TEST(ReadPageFolder, KeysEveryFileFromTheRootInByteOrder) {
  const auto files = ReadPageFolder(COUNTDECK_FIXTURE_PAGE);
  ASSERT_TRUE(files) << files.error();
  std::vector<std::string> keys;
  for (const auto& f : *files) {
    keys.push_back(f.key);
  }
  EXPECT_EQ(keys,
            (std::vector<std::string>{
                "/about.html", "/assets/DS-DIGI-Lm4nP5qR.TTF", "/assets/beep-keLGoKEX.wav",
                "/assets/click-Qf3Vg1IV.wav", "/assets/grüße.txt", "/assets/index-Fx7aB2cD.js",
                "/assets/index-Qz9yX8wV.css", "/docs/index.html", "/index.html", "/kiln.svg"}));
  EXPECT_FALSE(ReadPageFolder("/nonexistent/page/folder"));
}

// Runs the real embedder program, as the build does.
bool RunEmbedder(const std::string& folder, const std::filesystem::path& output, std::string* err) {
  // The program's own path comes first, then the page folder, the output file and the table name.
  // The null pointer ends the list, as g_spawn_sync needs.
  const gchar* argv[] = {COUNTDECK_EMBED_ASSETS, folder.c_str(), output.c_str(), "TestTable",
                         nullptr};
  // GLib allocates this text and g_autofree releases it on return, so it is copied into *err
  // before that.
  g_autofree gchar* standard_error = nullptr;
  gint status = 0;
  g_autoptr(GError) error = nullptr;
  const bool spawned = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT,
                                    nullptr, nullptr, nullptr, &standard_error, &status, &error);
  if (!spawned) {
    *err = error->message;
    return false;
  }
  *err = standard_error ? standard_error : "";
  // A successful spawn says only that the program ran. This check turns a non-zero exit status or
  // an end by signal into false.
  return g_spawn_check_wait_status(status, nullptr);
}

class EmbedderProgram : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/countdeck-embed-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(EmbedderProgram, SameInputGivesByteIdenticalSource) {
  std::string err;
  ASSERT_TRUE(RunEmbedder(COUNTDECK_FIXTURE_PAGE, dir_ / "a.cpp", &err)) << err;
  // A copy made in another order at another place must not change a byte.
  const std::filesystem::path copy = dir_ / "copy";
  std::filesystem::copy(COUNTDECK_FIXTURE_PAGE, copy, std::filesystem::copy_options::recursive);
  ASSERT_TRUE(RunEmbedder(copy.string(), dir_ / "b.cpp", &err)) << err;
  const std::string a = ReadWhole(dir_ / "a.cpp");
  // Two unreadable files would both read as empty and compare equal, so that case is ruled out
  // first.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, ReadWhole(dir_ / "b.cpp"));
  EXPECT_EQ(a.find(COUNTDECK_FIXTURE_PAGE), std::string::npos) << "no build paths in the output";
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a.cpp.partial"));
}

TEST_F(EmbedderProgram, MissingFolderFailsWithItsName) {
  std::string err;
  EXPECT_FALSE(RunEmbedder((dir_ / "absent").string(), dir_ / "out.cpp", &err));
  EXPECT_NE(err.find("absent"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.cpp"));
}

// An empty or half-built page would give a program that shows nothing: no source at all.
TEST_F(EmbedderProgram, FolderWithoutIndexPageFails) {
  std::filesystem::create_directories(dir_ / "page" / "assets");
  std::ofstream(dir_ / "page" / "assets" / "index.js") << "0;";
  // The first folder holds only a script and the second only a subfolder; neither has index.html
  // at its root. Both runs name the same output, which must not appear after either.
  for (const auto& folder : {dir_ / "page" / "assets", dir_ / "page"}) {
    std::string err;
    EXPECT_FALSE(RunEmbedder(folder.string(), dir_ / "out.cpp", &err)) << folder;
    EXPECT_NE(err.find("/index.html"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.cpp"));
  }
}

}  // namespace
}  // namespace countdeck::embed
