// A desktop that records the warnings and failure notices it was asked to show; a test ends the
// shown warning as the user would.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/desktop_warnings.h"

namespace countdeck::testing {

class FakeWarnings : public platform::DesktopWarnings {
 public:
  void Show(const platform::PowerWarning& warning, platform::WarningEnded ended) override {
    Withdraw();
    shown.push_back(warning.title + " / " + warning.body);
    ended_ = std::move(ended);
  }
  void Withdraw() override {
    ++withdrawals;
    End(platform::WarningEnd::kWithdrawn);
  }
  void ShowFailure(const platform::PowerWarning& failure) override {
    failures.push_back(failure.title + " / " + failure.body);
  }
  void End(Result<platform::WarningEnd> end) {
    if (auto ended = std::exchange(ended_, nullptr))
      ended(std::move(end));
  }

  // A warning is on the desktop now.
  bool Open() const { return static_cast<bool>(ended_); }

  std::vector<std::string> shown;
  int withdrawals = 0;
  std::vector<std::string> failures;

 private:
  platform::WarningEnded ended_;
};

}  // namespace countdeck::testing
