// The sandbox check against stand-in tools: what it accepts, and the reason it gives otherwise.
#include "platform/gtk/web_sandbox.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace countdeck::platform::gtk {
namespace {

namespace fs = std::filesystem;

class WebSandbox : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/countdeck-sandbox-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Tool(const std::string& name, const std::string& body) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

  fs::path dir_;
};

TEST_F(WebSandbox, ToolsThatWorkAreAccepted) {
  const auto probe = WebSandboxProbe({Tool("bwrap", "exit 0"), Tool("proxy", "exit 0")}).Result();
  EXPECT_TRUE(probe) << probe.error();
}

TEST_F(WebSandbox, RunsInTheBackgroundUntilItsResultIsAsked) {
  // The stand-in succeeds only once the caller has gone on after starting it (and gives up after
  // a few seconds, so a probe that waited at its start fails instead of hanging).
  const fs::path went_on = dir_ / "went-on";
  WebSandboxProbe probe({Tool("bwrap", "for i in $(seq 500); do [ -e '" + went_on.string() +
                                           "' ] && exit 0; sleep 0.01; done; exit 1"),
                         Tool("proxy", "exit 0")});
  std::ofstream(went_on) << "";
  const auto result = probe.Result();
  EXPECT_TRUE(result) << result.error();
}

TEST_F(WebSandbox, EachReasonItCannotStartIsNamed) {
  const std::string missing = (dir_ / "missing").string();
  const struct {
    std::string bubblewrap_body;  // empty: no bubblewrap at all
    bool proxy;
    std::string reason;
  } cases[] = {
      {"", true, missing + " is missing"},
      {"exit 0", false, missing + " is missing"},
      {"echo 'bwrap: No permissions to creating new namespace' >&2; exit 1", true,
       "cannot make the sandbox: No permissions to creating new namespace"},
      {"kill -9 $$", true, "cannot make the sandbox"},
  };
  for (const auto& c : cases) {
    const SandboxTools tools{c.bubblewrap_body.empty() ? missing : Tool("bwrap", c.bubblewrap_body),
                             c.proxy ? Tool("proxy", "exit 0") : missing};
    const auto probe = WebSandboxProbe(tools).Result();
    ASSERT_FALSE(probe) << c.reason;
    EXPECT_NE(probe.error().find(c.reason), std::string::npos) << probe.error();
  }
}

TEST_F(WebSandbox, ABubblewrapThatNeverAnswersIsGivenUpAfterItsTimeLimit) {
  // The stand-in writes its PID, then sleeps (as its own process, so ending it ends the sleep).
  const fs::path pid_file = dir_ / "pid";
  const auto started = std::chrono::steady_clock::now();
  const auto probe =
      WebSandboxProbe({Tool("bwrap", "echo $$ > '" + pid_file.string() + "'; exec sleep 1000000"),
                       Tool("proxy", "exit 0")})
          .Result();
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(probe);
  EXPECT_NE(probe.error().find("did not answer within 2 s"), std::string::npos) << probe.error();
  EXPECT_GE(waited, WebSandboxProbe::kTimeLimit);
  EXPECT_LT(waited, WebSandboxProbe::kTimeLimit + std::chrono::seconds(2));
  // The stand-in was ended and reaped: nothing of it is left, not even a zombie.
  std::string pid;
  std::ifstream(pid_file) >> pid;
  ASSERT_FALSE(pid.empty());
  EXPECT_FALSE(fs::exists("/proc/" + pid)) << "the stand-in bubblewrap " << pid << " is left";
}

}  // namespace
}  // namespace countdeck::platform::gtk
