// A `systemctl` that exits 0 in a temporary folder that is the whole PATH while this lives, so
// a power command a test sets off starts a real child and nothing more.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace countdeck::testing {

class SystemctlOnPath {
 public:
  SystemctlOnPath() {
    char pattern[] = "/tmp/countdeck-systemctl-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
      ADD_FAILURE() << "no temporary folder for the fake systemctl";
    folder_ = pattern;
    std::ofstream(program()) << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(program(), std::filesystem::perms::owner_all);
    if (const char* path = std::getenv("PATH"))
      saved_path_ = path;
    setenv("PATH", folder_.c_str(), 1);
  }
  ~SystemctlOnPath() {
    if (saved_path_)
      setenv("PATH", saved_path_->c_str(), 1);
    std::filesystem::remove_all(folder_);
  }
  SystemctlOnPath(const SystemctlOnPath&) = delete;
  SystemctlOnPath& operator=(const SystemctlOnPath&) = delete;

  std::filesystem::path program() const { return folder_ / "systemctl"; }

 private:
  std::filesystem::path folder_;
  std::optional<std::string> saved_path_;
};

}  // namespace countdeck::testing
