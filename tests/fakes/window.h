// A window that records each call made on it, with its values, and apart from them each look-up,
// for the tray and bridge tests and the page-message fuzz target.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace countdeck::testing {

class FakeWindow : public platform::Window {
 public:
  Result<std::optional<platform::Monitor>> current_monitor = std::nullopt;
  Result<std::optional<platform::Monitor>> primary_monitor = std::nullopt;
  Result<bool> visible = false;
  std::optional<platform::ScreenArea> work_area;
  std::vector<std::string> calls;
  // "visible", "current monitor" and "primary monitor", as asked.
  mutable std::vector<std::string> lookups;

  Result<bool> IsVisible() const override {
    lookups.push_back("visible");
    return visible;
  }
  Status Show() override { return Record("show"); }
  Status Hide() override { return Record("hide"); }
  Status Focus() override { return Record("focus"); }
  Status Minimize() override { return Record("minimize"); }
  Status Close() override { return Record("close"); }
  Status SetPhysicalPosition(std::int32_t x, std::int32_t y) override {
    return Record("position " + std::to_string(x) + "," + std::to_string(y));
  }
  Status SetPosition(double x, double y) override {
    return Record("logical position " + Number(x) + "," + Number(y));
  }
  Status SetSize(double width, double height) override {
    return Record("size " + Number(width) + "," + Number(height));
  }
  Status Center() override { return Record("center"); }
  Status SetAlwaysOnTop(bool value) override {
    return Record(value ? "always on top" : "not always on top");
  }
  Status StartDragging() override { return Record("drag"); }
  Status ToggleMaximize() override { return Record("toggle maximize"); }
  Result<std::optional<platform::Monitor>> CurrentMonitor() const override {
    lookups.push_back("current monitor");
    return current_monitor;
  }
  Result<std::optional<platform::Monitor>> PrimaryMonitor() const override {
    lookups.push_back("primary monitor");
    return primary_monitor;
  }

  std::optional<platform::ScreenArea> CurrentWorkArea() const override { return work_area; }

  // Every operation fails after recording itself, to show that failures are passed over.
  bool fail_everything = false;

  // A value as the calls write it: the shortest text that reads back as the same number.
  static std::string Number(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
  }

 private:
  Status Record(std::string call) {
    calls.push_back(std::move(call));
    if (fail_everything)
      return std::unexpected("window gone");
    return {};
  }
};

inline constexpr platform::Monitor kFullHd{0, 0, 1920, 1080, 1.0};
inline constexpr platform::Monitor kScaled{0, 0, 2880, 1620, 1.5};

}  // namespace countdeck::testing
