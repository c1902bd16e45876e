// The status bulb's light as a small drawing above the page's view: a level change redraws its
// square from the view's last picture and the bulb's, without the engine.
#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bulb_light.h"
#include "platform/gtk/gobject_ptr.h"

namespace countdeck::platform::gtk {

class BulbOverlay : public platform::BulbLight {
 public:
  // Holds `page` (the page's view) under the light; put `widget()` where the view would go.
  explicit BulbOverlay(GtkWidget* page);
  ~BulbOverlay() override;
  BulbOverlay(const BulbOverlay&) = delete;
  BulbOverlay& operator=(const BulbOverlay&) = delete;

  GtkWidget* widget() const { return GTK_WIDGET(overlay_.get()); }

  Status SetPicture(const BulbPicture& picture) override;
  Status SetLevel(double level) override;
  Status Blink(const std::vector<double>& levels, std::chrono::milliseconds step) override;
  void Hide() override;

 private:
  struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  };

  void Show(double level);
  // Arms the timer for step `index` of the blink, counted from its start.
  void ScheduleStep(std::int64_t index);
  static gboolean OnStep(gpointer self);
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static void OnPageLoad(GtkWidget* page, int event, gpointer self);

  GObjectPtr<GtkOverlay> overlay_;
  GObjectPtr<GtkWidget> light_;  // the drawing, sized to the picture within its clip
  std::unique_ptr<cairo_surface_t, SurfaceFree> picture_;
  double picture_left_ = 0;  // where the picture lies within `light_`
  double picture_top_ = 0;
  double level_ = -1;  // none shown yet
  std::vector<double> blink_levels_;
  std::chrono::milliseconds blink_step_{};
  std::int64_t blink_start_ = 0;  // monotonic µs
  Timeout blink_timer_;
  std::vector<SignalConnection> connections_;
};

}  // namespace countdeck::platform::gtk
