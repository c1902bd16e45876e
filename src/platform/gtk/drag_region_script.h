// Injected into the page: a primary press on an element marked `data-drag-region` (the element
// itself, not its children) moves the window; a double press toggles maximise.
#pragma once

#include <string>

namespace countdeck::platform::gtk {

// The page commands the script posts, by the names the bridge knows them by; the assembly gives
// them, so that the names have one home.
struct DragRegionCommands {
  std::string start_dragging;
  std::string toggle_maximize;
};

inline std::string DragRegionScript(const DragRegionCommands& commands) {
  return R"js((() => {
  const post = (cmd) =>
    window.webkit.messageHandlers.countdeck.postMessage({ cmd, args: {} }).catch(() => {});
  document.addEventListener("mousedown", (event) => {
    if (event.button !== 0) return;
    const target = event.target;
    if (!(target instanceof Element) || !target.hasAttribute("data-drag-region")) return;
    post(event.detail === 2 ? ")js" +
         commands.toggle_maximize + R"js(" : ")js" + commands.start_dragging + R"js(");
  }, true);
})();)js";
}

}  // namespace countdeck::platform::gtk
