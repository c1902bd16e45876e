// Power commands start real child processes, but only fake programs: a temporary folder of
// recording scripts is the whole PATH, so no real power command can ever be reached.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "power/power_action.h"

namespace countdeck {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kPatience = 60s;  // a busy machine may be slow; the tests wait for conditions

bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

struct Call {
  pid_t pid = 0;
  std::string program;
  std::vector<std::string> arguments;
};

class PowerAction : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/countdeck-power-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    bin_ = dir_ / "bin";
    fs::create_directories(bin_);
    fs::create_directories(dir_ / "calls");
    ASSERT_EQ(mkfifo((dir_ / "release").c_str(), 0600), 0);
    for (const char* program : {"systemctl", "shutdown", "rundll32.exe"}) {
      WriteFake(program);
    }
    if (const char* path = std::getenv("PATH")) {
      saved_path_ = path;
    }
    setenv("PATH", bin_.c_str(), 1);
  }

  void TearDown() override {
    if (saved_path_) {
      setenv("PATH", saved_path_->c_str(), 1);
    }
    fs::remove_all(dir_);
  }

  // Records its pid, name and arguments, then blocks until the test releases it, says why it
  // refuses on standard error and exits with a failure status, as a power command without
  // privilege would. Shell built-ins only.
  void WriteFake(const std::string& program) {
    const fs::path path = bin_ / program;
    std::ofstream(path) << "#!/bin/sh\n"
                        << "{ echo \"$$\"; echo '" << program << "'; "
                        << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                        << (dir_ / "calls").string() << "/'\"$$\"\n"
                        << "read line < '" << (dir_ / "release").string() << "'\n"
                        << "echo 'Access denied' >&2\n"
                        << "exit 3\n";
    fs::permissions(path, fs::perms::owner_all);
  }

  // Meets the fake at the release pipe, which it opens only after writing its record, then
  // lets it end.
  bool Rendezvous(Call* call) {
    int fd = -1;
    if (!WaitFor([&] {
          fd = open((dir_ / "release").c_str(), O_WRONLY | O_NONBLOCK);
          return fd >= 0;
        })) {
      return false;
    }
    const auto calls = RecordedCalls();
    if (calls.size() == 1) {
      *call = calls[0];
    }
    close(fd);
    return calls.size() == 1;
  }

  std::vector<Call> RecordedCalls() const {
    std::vector<Call> calls;
    for (const auto& entry : fs::directory_iterator(dir_ / "calls")) {
      std::ifstream in(entry.path());
      Call call;
      std::string line;
      std::getline(in, line);
      call.pid = static_cast<pid_t>(std::stol(line));
      std::getline(in, call.program);
      while (std::getline(in, line)) {
        call.arguments.push_back(line);
      }
      calls.push_back(call);
    }
    return calls;
  }

  // Waits for the command as the host's watcher would; answers its wait status.
  static int Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
    return status;
  }

  // Everything written to the pipe until its last writer closed it.
  static std::string ReadAll(const UniqueFd& fd) {
    std::string text;
    char buffer[256];
    for (;;) {
      const ssize_t count = read(fd.get(), buffer, sizeof buffer);
      if (count > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0) {
        return text;
      } else if (errno != EAGAIN && errno != EINTR) {
        return text + "<read failed>";
      } else {
        std::this_thread::sleep_for(5ms);
      }
    }
  }

  fs::path dir_;
  fs::path bin_;
  std::optional<std::string> saved_path_;
};

struct ActionCase {
  bool windows_table;
  const char* action;
  const char* program;
  std::vector<std::string> arguments;
  const char* success_text;
};

class PowerActionRows : public PowerAction, public testing::WithParamInterface<ActionCase> {};

TEST_P(PowerActionRows, StartsExactlyTheRowsCommandAndHandsOverItsErrorOutput) {
  const ActionCase& c = GetParam();
  auto started = c.windows_table ? StartPowerCommand(c.action, kWindowsPowerCommands)
                                 : StartPowerCommand(c.action);  // this platform's table
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(started->row->success_text, c.success_text);

  // The fake blocks until released, so the start came without waiting for it.
  Call call;
  ASSERT_TRUE(Rendezvous(&call));
  EXPECT_EQ(call.pid, started->pid);
  EXPECT_EQ(call.program, c.program);
  EXPECT_EQ(call.arguments, c.arguments);
  // Its refusal reaches the caller through the pipe, not the host's own standard error.
  EXPECT_EQ(ReadAll(started->error_output), "Access denied\n");
  const int status = Reap(started->pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, PowerActionRows,
    testing::Values(
        ActionCase{false, "shutdown", "systemctl", {"poweroff"}, "Shutting down"},
        ActionCase{false, "restart", "systemctl", {"reboot"}, "Restarting"},
        ActionCase{false, "sleep", "systemctl", {"suspend"}, "Sleeping"},
        ActionCase{true, "shutdown", "shutdown", {"/s", "/t", "0"}, "Shutting down"},
        ActionCase{true, "restart", "shutdown", {"/r", "/t", "0"}, "Restarting"},
        ActionCase{
            true, "sleep", "rundll32.exe", {"powrprof.dll,SetSuspendState", "0,1,0"}, "Sleeping"}));

TEST_F(PowerAction, UnknownActionsStartNothing) {
  for (const char* action : {"alarm", "", "Shutdown", " sleep", "sleep ", "SLEEP", "poweroff",
                             "shutdown\n", "restart;reboot"}) {
    for (const auto table :
         {PlatformPowerCommands(), std::span<const PowerCommand>(kWindowsPowerCommands)}) {
      const auto result = StartPowerCommand(action, table);
      ASSERT_FALSE(result) << action;
      EXPECT_EQ(result.error(), "Unknown action");
    }
  }
  // A later real call is the only one recorded.
  const auto started = StartPowerCommand("sleep");
  ASSERT_TRUE(started);
  Call call;
  ASSERT_TRUE(Rendezvous(&call));
  EXPECT_EQ(call.arguments, std::vector<std::string>{"suspend"});
  Reap(started->pid);
}

TEST_F(PowerAction, CommandSeesOnlyTheStandardStreams) {
  // A descriptor of the host's own that is not closed on exec, as GTK, D-Bus or the web engine
  // may leave one.
  const int host_descriptor = open("/dev/null", O_RDONLY);
  ASSERT_GE(host_descriptor, 3);
  const fs::path report = dir_ / "descriptors";
  fs::remove(bin_ / "systemctl");
  fs::create_symlink(COUNTDECK_DESCRIPTOR_REPORT, bin_ / "systemctl");
  setenv("COUNTDECK_DESCRIPTOR_REPORT", report.c_str(), 1);

  const auto result = StartPowerCommand("shutdown");
  close(host_descriptor);
  ASSERT_TRUE(result) << result.error();
  Reap(result->pid);
  ASSERT_TRUE(fs::exists(report));
  unsetenv("COUNTDECK_DESCRIPTOR_REPORT");
  std::ifstream in(report);
  std::vector<int> open_descriptors;
  for (int fd = 0; in >> fd;) {
    open_descriptors.push_back(fd);
  }
  for (const int fd : open_descriptors) {
    EXPECT_LE(fd, 2) << "the command inherited descriptor " << fd;
  }
}

TEST_F(PowerAction, MissingProgramAnswersTheSystemMessageAndNumber) {
  fs::remove(bin_ / "systemctl");
  fs::remove(bin_ / "shutdown");
  const auto linux_result = StartPowerCommand("shutdown");
  ASSERT_FALSE(linux_result);
  EXPECT_EQ(linux_result.error(), "No such file or directory (os error 2)");
  const auto windows_result = StartPowerCommand("restart", kWindowsPowerCommands);
  ASSERT_FALSE(windows_result);
  EXPECT_EQ(windows_result.error(), "No such file or directory (os error 2)");
  EXPECT_TRUE(RecordedCalls().empty());
}

TEST_F(PowerAction, UnrunnableProgramAnswersPermissionDenied) {
  fs::permissions(bin_ / "systemctl", fs::perms::owner_read | fs::perms::owner_write);
  if (access((bin_ / "systemctl").c_str(), X_OK) == 0) {
    GTEST_SKIP() << "this user may execute any file";
  }
  const auto result = StartPowerCommand("restart");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(),
            std::system_category().message(EACCES) + " (os error " + std::to_string(EACCES) + ")");
}

}  // namespace
}  // namespace countdeck
