/*
 * Creates a folder path, then checks and sets the last folder's mode through one open descriptor,
 * so both act on the same folder even if the path changes meanwhile.
 */
#include "config/private_folder.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace countdeck {

Status MakePrivateFolder(const std::string& path) {
  constexpr mode_t kOwnerOnly = 0700;
  // An existing folder succeeds here with its mode untouched, hence the check below.
  if (g_mkdir_with_parents(path.c_str(), kOwnerOnly) != 0)
    return std::unexpected("cannot make " + path + ": " + std::strerror(errno));
  // Opened without following a link, so the mode set is the folder's own.
  const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0)
    return std::unexpected(path + " is not a folder: " + std::strerror(errno));
  struct stat info {};
  Status status;
  // Failures from here on go into `status`, so the descriptor is closed on every path.
  if (fstat(folder, &info) != 0)
    status = std::unexpected("cannot read " + path + ": " + std::strerror(errno));
  else if ((info.st_mode & 07777) != kOwnerOnly && fchmod(folder, kOwnerOnly) != 0)
    status = std::unexpected("cannot make " + path + " private: " + std::strerror(errno));
  close(folder);
  return status;
}

}  // namespace countdeck
