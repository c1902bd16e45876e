// GTK side of the status bulb's light.
#include "platform/gtk/bulb_overlay.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>

#include "platform/gtk/bulb_picture.h"

namespace countdeck::platform::gtk {

BulbOverlay::BulbOverlay(GtkWidget* page)
    : overlay_(AdoptRef(GTK_OVERLAY(gtk_overlay_new()))), light_(AdoptRef(gtk_drawing_area_new())) {
  gtk_container_add(GTK_CONTAINER(overlay_.get()), page);
  gtk_widget_show(page);
  GtkWidget* light = light_.get();
  // Aligned to the top left corner, the light is positioned by its start and top margins, which
  // SetPicture sets.
  gtk_widget_set_halign(light, GTK_ALIGN_START);
  gtk_widget_set_valign(light, GTK_ALIGN_START);
  // Keeps a show-all on a parent from revealing the light before a level has been asked for.
  gtk_widget_set_no_show_all(light, TRUE);
  gtk_overlay_add_overlay(overlay_.get(), light);
  // Pointer and keys go through to the page.
  gtk_overlay_set_overlay_pass_through(overlay_.get(), light, TRUE);
  connections_.emplace_back(light, "draw", G_CALLBACK(OnDraw), this);
  // A new document has not asked for the light.
  connections_.emplace_back(page, "load-changed", G_CALLBACK(OnPageLoad), this);
}

BulbOverlay::~BulbOverlay() {
  // The handlers hold a bare `this`, so their connections go before the members they use.
  connections_.clear();
}

// A picture that cannot be decoded leaves the former one in place. A new picture changes neither
// the level nor a running blink, and does not show a hidden light.
Status BulbOverlay::SetPicture(const BulbPicture& picture) {
  auto pixbuf = DecodeBulbPicture(picture.png);
  if (!pixbuf)
    return std::unexpected(pixbuf.error());
  picture_.reset(gdk_cairo_surface_create_from_pixbuf(pixbuf->get(), 1, nullptr));
  // Makes picture pixels count as logical ones: 64 pixels at scale 2 cover 32 units, matching the
  // sizes computed below.
  cairo_surface_set_device_scale(picture_.get(), picture.scale, picture.scale);

  // The light covers the picture where it lies within the clip and the view, in whole pixels.
  const double width = gdk_pixbuf_get_width(pixbuf->get()) / picture.scale;
  const double height = gdk_pixbuf_get_height(pixbuf->get()) / picture.scale;
  const double left = std::max({picture.left, picture.clip.left, 0.0});
  const double top = std::max({picture.top, picture.clip.top, 0.0});
  const double right = std::min(picture.left + width, picture.clip.left + picture.clip.width);
  const double bottom = std::min(picture.top + height, picture.clip.top + picture.clip.height);
  // Rounding outwards keeps partly covered pixels: a picture from 10.4 to 30.4 within its clip
  // gives x 10 and width 21.
  const int x = static_cast<int>(std::floor(left));
  const int y = static_cast<int>(std::floor(top));
  // Without any overlap the difference can be negative, which GTK would not take as an empty size.
  const int w = std::max(0, static_cast<int>(std::ceil(right)) - x);
  const int h = std::max(0, static_cast<int>(std::ceil(bottom)) - y);
  // The offset restores what rounding and clipping moved: 0.4 in the case above, or -5 when the
  // picture starts at 10 and its clip at 15.
  picture_left_ = picture.left - x;
  picture_top_ = picture.top - y;
  // The clip is the light's own edge: its drawing stops at the size below.
  GtkWidget* light = light_.get();
  gtk_widget_set_margin_start(light, x);
  gtk_widget_set_margin_top(light, y);
  gtk_widget_set_size_request(light, w, h);
  gtk_widget_queue_draw(light);
  return {};
}

Status BulbOverlay::SetLevel(double level) {
  if (!picture_)
    return std::unexpected(std::string("the status bulb has no picture yet"));
  // Ends a running blink first, or its next step would overwrite this level.
  blink_timer_.Cancel();
  Show(level);
  return {};
}

Status BulbOverlay::Blink(const std::vector<double>& levels, std::chrono::milliseconds step) {
  if (!picture_)
    return std::unexpected(std::string("the status bulb has no picture yet"));
  // OnStep divides by the step and takes the index modulo the level count, so neither may be zero.
  if (levels.empty() || step <= std::chrono::milliseconds::zero())
    return std::unexpected(std::string("a blink needs levels and a step"));
  blink_levels_ = levels;
  blink_step_ = step;
  blink_start_ = g_get_monotonic_time();
  // Step 0 is shown at once; the timer starts with step 1.
  Show(levels.front());
  ScheduleStep(1);
  return {};
}

void BulbOverlay::Hide() {
  blink_timer_.Cancel();
  gtk_widget_hide(light_.get());
}

// Hide keeps `level_`, so visibility is tested too; otherwise asking for the same level after a
// Hide would show nothing.
void BulbOverlay::Show(double level) {
  GtkWidget* light = light_.get();
  // An unchanged level is not drawn again.
  if (level == level_ && gtk_widget_get_visible(light))
    return;
  level_ = level;
  gtk_widget_show(light);
  gtk_widget_queue_draw(light);
}

void BulbOverlay::ScheduleStep(std::int64_t index) {
  const std::int64_t step_us = blink_step_.count() * 1000;
  // Each step is timed from the blink's start, so delays do not add up: with 200 ms steps, step 3
  // is due at 600 ms, and arming it at 405 ms waits 195 ms. An overdue step waits 0.
  const std::int64_t wait_us = blink_start_ + index * step_us - g_get_monotonic_time();
  blink_timer_ =
      Timeout(std::chrono::milliseconds(std::max<std::int64_t>(0, wait_us / 1000)), OnStep, this);
}

gboolean BulbOverlay::OnStep(gpointer self) {
  auto* overlay = static_cast<BulbOverlay*>(self);
  // This source ends through its return value, so the timer is told before ScheduleStep replaces
  // it.
  overlay->blink_timer_.Fired();
  // The step due now, whether the timer ran a little early (its whole milliseconds) or late: a
  // late one skips to the level due instead of catching up.
  const std::int64_t step_us = overlay->blink_step_.count() * 1000;
  // With 200 ms steps, a call at 199.5 ms gives step 1, and one at 650 ms gives step 3, skipping
  // step 2.
  const std::int64_t index = (g_get_monotonic_time() - overlay->blink_start_ + 1000) / step_us;
  const auto& levels = overlay->blink_levels_;
  overlay->Show(levels[static_cast<std::size_t>(index) % levels.size()]);
  overlay->ScheduleStep(index + 1);
  return G_SOURCE_REMOVE;
}

gboolean BulbOverlay::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
  auto* overlay = static_cast<BulbOverlay*>(self);
  if (!overlay->picture_)
    return FALSE;
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_clip(cr);
  cairo_set_source_surface(cr, overlay->picture_.get(), overlay->picture_left_,
                           overlay->picture_top_);
  // The level is the picture's opacity: at 0 only the page below shows, at 1 the picture is at
  // full strength.
  cairo_paint_with_alpha(cr, overlay->level_);
  return FALSE;
}

void BulbOverlay::OnPageLoad(GtkWidget*, int event, gpointer self) {
  // Hiding also stops the blink. The picture stays, so the new document can set a level without
  // sending it again.
  if (event == WEBKIT_LOAD_STARTED)
    static_cast<BulbOverlay*>(self)->Hide();
}

}  // namespace countdeck::platform::gtk
