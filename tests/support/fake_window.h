// A window that records each call made on it, with its values, for the tray and bridge tests.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace countdeck::testing {

// Stands in for a real window in tests by turning each operation on it into a line of text, kept
// in call order so that a test can compare the whole sequence at once. Queries leave no line and
// return what the test put in the public fields. The failure switch reaches only the recorded
// operations; a failing query is set up through its own field.
class FakeWindow : public platform::Window {
 public:
  platform::Result<std::optional<platform::Monitor>> current_monitor = std::nullopt;
  platform::Result<std::optional<platform::Monitor>> primary_monitor = std::nullopt;
  // Set by the test alone: Show and Hide are recorded but do not change it.
  platform::Result<bool> visible = false;
  std::vector<std::string> calls;

  platform::Result<bool> IsVisible() const override { return visible; }
  platform::Status Show() override { return Record("show"); }
  platform::Status Hide() override { return Record("hide"); }
  platform::Status Focus() override { return Record("focus"); }
  platform::Status Minimize() override { return Record("minimize"); }
  platform::Status Close() override { return Record("close"); }
  platform::Status SetPhysicalPosition(std::int32_t x, std::int32_t y) override {
    return Record("position " + std::to_string(x) + "," + std::to_string(y));
  }
  platform::Status SetPosition(double x, double y) override {
    return Record("logical position " + Number(x) + "," + Number(y));
  }
  platform::Status SetSize(double width, double height) override {
    return Record("size " + Number(width) + "," + Number(height));
  }
  platform::Status Center() override { return Record("center"); }
  platform::Status SetAlwaysOnTop(bool value) override {
    return Record(value ? "always on top" : "not always on top");
  }
  platform::Status StartDragging() override { return Record("drag"); }
  platform::Status ToggleMaximize() override { return Record("toggle maximize"); }
  platform::Result<std::optional<platform::Monitor>> CurrentMonitor() const override {
    return current_monitor;
  }
  platform::Result<std::optional<platform::Monitor>> PrimaryMonitor() const override {
    return primary_monitor;
  }

  // Every operation fails after recording itself, to show that failures are passed over.
  bool fail_everything = false;

 private:
  // Gives the shortest text that reads back as the same value, so 320.0 becomes "320" and 1.5
  // stays "1.5". to_chars writes no terminator, so its end pointer bounds the string.
  static std::string Number(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
  }

  platform::Status Record(std::string call) {
    // Recorded before the failure check, so a failed call is still in the list.
    calls.push_back(std::move(call));
    if (fail_everything)
      return std::unexpected("window gone");
    return {};
  }
};

inline constexpr platform::Monitor kFullHd{0, 0, 1920, 1080, 1.0};
// In physical pixels: at scale 1.5 this is 1920 x 1080 logical.
inline constexpr platform::Monitor kScaled{0, 0, 2880, 1620, 1.5};

}  // namespace countdeck::testing
