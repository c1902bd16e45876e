// Starts a power command without waiting for it; a reaper thread collects the child's exit.
#include "power/power_action.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace countdeck {
namespace {

std::string OsErrorText(int error) {
  return std::system_category().message(error) + " (os error " + std::to_string(error) + ")";
}

// Waits for exactly this child, so no other child of the host is reaped behind its owner's back
// (GLib child watches, WebKit's helpers), and the caller returns at once. The thread ends with
// the child.
void ReapWhenDone(pid_t pid) {
  try {
    std::thread([pid] {
      while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the child stays a zombie until the host exits; it has started.
  }
}

// The child gets standard input, output and error and nothing else: the host's other descriptors
// (display, session bus, the web engine's sockets) are no business of a power command.
class StandardStreamsOnly {
 public:
  StandardStreamsOnly() {
    error_ = posix_spawn_file_actions_init(&actions_);
    if (error_ == 0) {
      error_ = posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
      if (error_ != 0)
        posix_spawn_file_actions_destroy(&actions_);
    }
  }
  ~StandardStreamsOnly() {
    if (error_ == 0)
      posix_spawn_file_actions_destroy(&actions_);
  }
  StandardStreamsOnly(const StandardStreamsOnly&) = delete;
  StandardStreamsOnly& operator=(const StandardStreamsOnly&) = delete;

  // 0, or the error that kept the actions from being made (the command is then not started).
  int error() const { return error_; }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  int error_ = 0;
};

}  // namespace

std::expected<std::string, std::string> StartPowerAction(std::string_view action,
                                                         std::span<const PowerCommand> table) {
  const auto row = std::ranges::find(table, action, &PowerCommand::action);
  if (row == table.end()) {
    return std::unexpected("Unknown action");
  }

  std::string program(row->program);
  std::vector<std::string> arguments(row->arguments.begin(), row->arguments.end());
  std::vector<char*> argv{program.data()};
  for (auto& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  const StandardStreamsOnly actions;
  if (actions.error() != 0) {
    return std::unexpected(OsErrorText(actions.error()));
  }
  pid_t pid = 0;
  const int error =
      posix_spawnp(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ);
  if (error != 0) {
    return std::unexpected(OsErrorText(error));
  }
  ReapWhenDone(pid);
  return std::string(row->success_text);
}

}  // namespace countdeck
