// A status bulb's light that records what it was asked, in order, for the bridge tests and the
// page-message fuzz target.
#pragma once

#include <string>
#include <vector>

#include "platform/status_light.h"

namespace countdeck::testing {

class FakeStatusLight : public platform::StatusLight {
 public:
  std::string refuse;  // the error Show gives, if any
  std::vector<platform::LightPicture> pictures;
  std::vector<std::string> calls;

  Status Show(const platform::LightPicture& picture) override {
    calls.push_back("show");
    if (!refuse.empty())
      return std::unexpected(refuse);
    pictures.push_back(picture);
    return {};
  }
  void Hide() override { calls.push_back("hide"); }
};

}  // namespace countdeck::testing
