// The program's folders end up for their owner alone, new or found open, under the usual umask.
#include "config/private_folder.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace countdeck {
namespace {

class PrivateFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixes the umask, which belongs to the whole process, so the caller's own cannot change the
    // results. With 022 a folder asked for as 0777 comes out 0755, so a 0700 here has to be the
    // work of MakePrivateFolder.
    old_umask_ = umask(022);
    g_autofree char* made = g_dir_make_tmp("countdeck-folder-XXXXXX", nullptr);
    ASSERT_NE(made, nullptr);
    root_ = made;
  }
  void TearDown() override {
    umask(old_umask_);
    // The spawn call splits its command line by shell quoting rules, so an unquoted space in the
    // temporary path would make two arguments of it.
    g_autofree char* quoted = g_shell_quote(root_.c_str());
    g_autofree char* remove = g_strdup_printf("rm -rf %s", quoted);
    ASSERT_TRUE(g_spawn_command_line_sync(remove, nullptr, nullptr, nullptr, nullptr));
  }
  static mode_t ModeOf(const std::string& path) {
    struct stat info {};
    // lstat reports a link itself instead of what it points to. The mask keeps the set-id and
    // sticky bits too, so a stray one fails the comparison.
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }

  std::string root_;
  mode_t old_umask_ = 0;
};

TEST_F(PrivateFolder, NewFoldersAndTheirMissingParentsAreTheOwnersAlone) {
  const std::string parent = root_ + "/share";
  const std::string folder = parent + "/countdeck";
  ASSERT_TRUE(MakePrivateFolder(folder));
  EXPECT_EQ(ModeOf(parent), 0700u);
  EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST_F(PrivateFolder, AnOpenFolderIsTightenedAndItsParentLeftAlone) {
  const std::string folder = root_ + "/countdeck";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // The temporary folder starts out as 0700. Opened to 0755, it shows whether the parent was
  // tightened along with the folder.
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  ASSERT_TRUE(MakePrivateFolder(folder));
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(ModeOf(root_), 0755u);
}

TEST_F(PrivateFolder, AFileOrALinkInItsPlaceIsRefusedAndLeftAsItWas) {
  const std::string file = root_ + "/file";
  ASSERT_TRUE(g_file_set_contents(file.c_str(), "x", 1, nullptr));
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  const std::string target = root_ + "/elsewhere";
  ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
  const std::string link = root_ + "/link";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  // The link leads to a real folder, so a check that followed links would accept it.
  for (const std::string& path : {file, link}) {
    const auto made = MakePrivateFolder(path);
    ASSERT_FALSE(made) << path;
    EXPECT_NE(made.error().find(path), std::string::npos) << made.error();
  }
  EXPECT_EQ(ModeOf(file), 0644u);
  EXPECT_EQ(ModeOf(target), 0755u);
}

}  // namespace
}  // namespace countdeck
