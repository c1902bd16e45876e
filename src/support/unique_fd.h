// One owned file descriptor, closed when its owner goes.
#pragma once

#include <unistd.h>

#include <utility>

namespace countdeck {

// Owns at most one descriptor, with -1 for none; a move empties its source through Release, and
// closing goes through Reset, which stores -1 first so that a second Reset does nothing.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    // Without this check, moving onto itself would close the descriptor.
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset() {
    if (fd_ >= 0)
      close(std::exchange(fd_, -1));
  }

 private:
  int fd_ = -1;
};

}  // namespace countdeck
