// The status bulb's light as a small drawing above the page's view: each step of its blink
// redraws the light's rectangle alone, from the view's last picture and the bulb's, without the
// engine.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/status_light/blink.h"
#include "platform/status_light.h"

namespace countdeck::platform::gtk {

class StatusLightLayer : public platform::StatusLight {
 public:
  // Holds `page` (the page's view) under the light; put `widget()` where the view would go.
  explicit StatusLightLayer(GtkWidget* page);
  ~StatusLightLayer() override;
  StatusLightLayer(const StatusLightLayer&) = delete;
  StatusLightLayer& operator=(const StatusLightLayer&) = delete;

  // The frame of the page: the page's view with the light above it.
  GtkWidget* widget() const { return GTK_WIDGET(overlay_.get()); }

  Status Show(const LightPicture& picture) override;
  void Hide() override;

 private:
  struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  };

  // Starts the blink afresh from full level; stops it.
  void StartBlink();
  void StopBlink();
  // Shows the step due now and sets the timer for the next.
  void Step();
  static gboolean OnStep(gpointer self);
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean OnPlace(GtkOverlay* overlay, GtkWidget* child, GdkRectangle* place,
                          gpointer self);
  static void OnMap(GtkWidget* light, gpointer self);
  static void OnUnmap(GtkWidget* light, gpointer self);

  GObjectPtr<GtkOverlay> overlay_;
  GObjectPtr<GtkWidget> light_;  // the drawing, sized to the picture within its clip
  std::unique_ptr<cairo_surface_t, SurfaceFree> picture_;
  PageRect picture_rect_;  // where the picture lies on the page, CSS pixels
  PageRect clip_;
  int placed_x_ = 0;  // the light's corner on the page, whole CSS pixels
  int placed_y_ = 0;
  LightBlink picture_blink_;  // of the picture shown
  double level_ = 1.0;
  std::optional<BlinkSchedule> blink_;
  Timeout step_timer_;
  std::vector<SignalConnection> connections_;
};

}  // namespace countdeck::platform::gtk
