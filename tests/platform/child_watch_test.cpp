// Children waited for on the main loop: the end comes with the child's status and the end of its
// error output, a child that runs long is reported once, at its end, and a watcher that is gone
// tells nobody.
#include "platform/gtk/child_watch.h"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace countdeck::platform::gtk {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 60s;  // a busy machine may be slow; the tests wait for conditions

struct Child {
  pid_t pid;
  UniqueFd error_output;
};

// Runs the shell script as a child whose standard error comes to us, left for the watcher to reap.
Child Start(const std::string& script) {
  const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
  GPid pid = 0;
  int error_output = -1;
  g_autoptr(GError) error = nullptr;
  const bool started = g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr,
                                                G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid,
                                                nullptr, nullptr, &error_output, &error);
  EXPECT_TRUE(started) << (error ? error->message : "");
  fcntl(error_output, F_SETFL, O_NONBLOCK);
  return {pid, UniqueFd(error_output)};
}

// Runs the main loop until the condition holds.
bool RunUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

bool Reaped(pid_t pid) {
  return waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST(ChildWatch, EndComesWithTheStatusAndTheEndOfTheErrorOutput) {
  const auto watcher = CreateChildWatcher();
  const struct {
    std::string script;
    int exit_status;
    std::string output;
  } cases[] = {
      {"exit 0", 0, ""},
      {"echo 'Call failed' >&2; echo 'Access denied' >&2; exit 1", 1,
       "Call failed\nAccess denied\n"},
      // More than is kept: only the end stays.
      {"i=0; while [ $i -lt 700 ]; do echo 'line of noise' >&2; i=$((i+1)); done; "
       "echo 'the reason' >&2; exit 4",
       4, std::string(kChildOutputKept, '?')},
  };
  for (const auto& c : cases) {
    Child child = Start(c.script);
    std::vector<ChildEnd> ends;
    watcher->Watch(child.pid, std::move(child.error_output),
                   [&ends](ChildEnd end) { ends.push_back(std::move(end)); });
    ASSERT_TRUE(RunUntil([&] { return !ends.empty(); })) << c.script;
    EXPECT_TRUE(WIFEXITED(ends[0].wait_status)) << c.script;
    EXPECT_EQ(WEXITSTATUS(ends[0].wait_status), c.exit_status) << c.script;
    if (c.output.size() == kChildOutputKept && c.output[0] == '?') {
      EXPECT_EQ(ends[0].error_output.size(), kChildOutputKept);
      EXPECT_TRUE(ends[0].error_output.ends_with("line of noise\nthe reason\n"));
    } else {
      EXPECT_EQ(ends[0].error_output, c.output) << c.script;
    }
    EXPECT_TRUE(Reaped(child.pid)) << c.script;
  }
}

TEST(ChildWatch, ChildThatRunsLongIsReportedOnlyAtItsEnd) {
  const auto watcher = CreateChildWatcher();
  // Runs until the test ends it, as a command waiting on a person does.
  Child child = Start("echo 'waiting for a person' >&2; exec sleep 600");
  std::vector<ChildEnd> ends;
  watcher->Watch(child.pid, std::move(child.error_output),
                 [&ends](ChildEnd end) { ends.push_back(std::move(end)); });
  // Its output has arrived and it still runs: nothing is reported yet.
  const auto read_by = std::chrono::steady_clock::now() + 300ms;
  ASSERT_TRUE(RunUntil([&] { return std::chrono::steady_clock::now() > read_by; }));
  EXPECT_TRUE(ends.empty());

  kill(child.pid, SIGTERM);
  ASSERT_TRUE(RunUntil([&] { return !ends.empty(); }));
  EXPECT_TRUE(WIFSIGNALED(ends[0].wait_status));
  EXPECT_EQ(ends[0].error_output, "waiting for a person\n");
  EXPECT_TRUE(Reaped(child.pid));
  EXPECT_EQ(ends.size(), 1u);
}

TEST(ChildWatch, WatcherGoneTellsNobodyAndTheChildIsStillReaped) {
  auto watcher = CreateChildWatcher();
  Child child = Start("exec sleep 600");
  bool told = false;
  watcher->Watch(child.pid, std::move(child.error_output), [&told](ChildEnd) { told = true; });
  watcher.reset();
  kill(child.pid, SIGTERM);
  ASSERT_TRUE(RunUntil([&] { return Reaped(child.pid); }));
  EXPECT_FALSE(told);
}

}  // namespace
}  // namespace countdeck::platform::gtk
