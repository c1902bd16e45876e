// Injected into the page: a primary press on an element marked `data-drag-region` (the element
// itself, not its children) moves the window; a double press toggles maximise.
#pragma once

namespace countdeck::platform::gtk {

inline constexpr char kDragRegionScript[] = R"js((() => {
  const post = (cmd) =>
    window.webkit.messageHandlers.countdeck.postMessage({ cmd, args: {} }).catch(() => {});
  document.addEventListener("mousedown", (event) => {
    if (event.button !== 0) return;
    const target = event.target;
    if (!(target instanceof Element) || !target.hasAttribute("data-drag-region")) return;
    post(event.detail === 2 ? "window.toggle_maximize" : "window.start_dragging");
  }, true);
})();)js";

}  // namespace countdeck::platform::gtk
