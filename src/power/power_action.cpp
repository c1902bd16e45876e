// Starts a power command with its standard error led into a pipe, so that the reason of a refusal
// can be read and handed to the page.
#include "power/power_action.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "support/result.h"

extern char** environ;

namespace countdeck {
namespace {

std::string OsErrorText(int error) {
  return std::system_category().message(error) + " (os error " + std::to_string(error) + ")";
}

// The child gets standard input and output as the host has them, standard error into the pipe,
// and nothing else: the host's other descriptors (display, session bus, the web engine's sockets)
// are no business of a power command.
class PowerCommandStreams {
 public:
  explicit PowerCommandStreams(int error_output) {
    error_ = posix_spawn_file_actions_init(&actions_);
    if (error_ != 0)
      return;
    error_ = posix_spawn_file_actions_adddup2(&actions_, error_output, STDERR_FILENO);
    if (error_ == 0)
      error_ = posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    if (error_ != 0)
      posix_spawn_file_actions_destroy(&actions_);
  }
  ~PowerCommandStreams() {
    if (error_ == 0)
      posix_spawn_file_actions_destroy(&actions_);
  }
  PowerCommandStreams(const PowerCommandStreams&) = delete;
  PowerCommandStreams& operator=(const PowerCommandStreams&) = delete;

  // 0, or the error that kept the actions from being made (the command is then not started).
  int error() const { return error_; }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  int error_ = 0;
};

}  // namespace

Result<StartedPowerCommand> StartPowerCommand(std::string_view action,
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

  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    return std::unexpected(OsErrorText(errno));
  }
  UniqueFd read_end(ends[0]);
  const UniqueFd write_end(ends[1]);
  // Only the host's end waits for nothing; the command writes as a program writes to a terminal.
  if (fcntl(read_end.get(), F_SETFL, O_NONBLOCK) != 0) {
    return std::unexpected(OsErrorText(errno));
  }

  const PowerCommandStreams streams(write_end.get());
  if (streams.error() != 0) {
    return std::unexpected(OsErrorText(streams.error()));
  }
  pid_t pid = 0;
  const int error =
      posix_spawnp(&pid, program.c_str(), streams.get(), nullptr, argv.data(), environ);
  if (error != 0) {
    return std::unexpected(OsErrorText(error));
  }
  return StartedPowerCommand{pid, std::move(read_end), &*row};
}

}  // namespace countdeck
