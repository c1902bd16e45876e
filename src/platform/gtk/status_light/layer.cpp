// GTK side of the status bulb's light.
#include "platform/gtk/status_light/layer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/gtk/status_light/picture.h"

namespace countdeck::platform::gtk {

namespace {

BlinkSchedule::Time Now() {
  return BlinkSchedule::Time(g_get_monotonic_time());
}

}  // namespace

StatusLightLayer::StatusLightLayer(GtkWidget* page)
    : overlay_(AdoptRef(GTK_OVERLAY(gtk_overlay_new()))), light_(AdoptRef(gtk_drawing_area_new())) {
  gtk_container_add(GTK_CONTAINER(overlay_.get()), page);
  gtk_widget_show(page);
  GtkWidget* light = light_.get();
  // Shown only when the page asks for the light, not with the rest of the window.
  gtk_widget_set_no_show_all(light, TRUE);
  gtk_overlay_add_overlay(overlay_.get(), light);
  // Pointer and keys go through to the page.
  gtk_overlay_set_overlay_pass_through(overlay_.get(), light, TRUE);
  connections_.emplace_back(overlay_.get(), "get-child-position", G_CALLBACK(OnPlace), this);
  connections_.emplace_back(light, "draw", G_CALLBACK(OnDraw), this);
  // A hidden window shows no blink: its timer stops until the window is shown again.
  connections_.emplace_back(light, "map", G_CALLBACK(OnMap), this);
  connections_.emplace_back(light, "unmap", G_CALLBACK(OnUnmap), this);
}

StatusLightLayer::~StatusLightLayer() {
  connections_.clear();
}

Status StatusLightLayer::Show(const LightPicture& picture) {
  auto pixbuf = DecodeLightPicture(picture.png);
  if (!pixbuf)
    return std::unexpected(pixbuf.error());
  // Only the part of the picture a level change shows is drawn: the light's rectangle, which
  // each step repaints, is no larger than that.
  const PixelRect visible = VisibleBounds(pixbuf->get());
  picture_.reset();
  if (visible.width > 0 && visible.height > 0) {
    const auto part = AdoptRef(gdk_pixbuf_new_subpixbuf(pixbuf->get(), visible.x, visible.y,
                                                        visible.width, visible.height));
    picture_.reset(gdk_cairo_surface_create_from_pixbuf(part.get(), 1, nullptr));
    cairo_surface_set_device_scale(picture_.get(), picture.scale, picture.scale);
  }
  picture_rect_ = {picture.left + visible.x / picture.scale,
                   picture.top + visible.y / picture.scale, visible.width / picture.scale,
                   visible.height / picture.scale};
  clip_ = picture.clip;
  picture_blink_ = picture.blink;

  GtkWidget* light = light_.get();
  const bool was_mapped = gtk_widget_get_mapped(light);
  gtk_widget_show(light);  // maps it, which starts the blink, if the window is shown
  gtk_widget_queue_resize(light);
  if (was_mapped)
    StartBlink();
  return {};
}

void StatusLightLayer::Hide() {
  gtk_widget_hide(light_.get());
  StopBlink();
}

void StatusLightLayer::StartBlink() {
  blink_.emplace(Now(), picture_blink_);
  Step();
  gtk_widget_queue_draw(light_.get());
}

void StatusLightLayer::StopBlink() {
  step_timer_.Cancel();
  blink_.reset();
}

void StatusLightLayer::Step() {
  const BlinkSchedule::Step step = blink_->At(Now());
  if (step.level != level_) {
    level_ = step.level;
    gtk_widget_queue_draw(light_.get());
  }
  // Timeouts count whole milliseconds; rounded down, the timer runs at most one early.
  step_timer_ =
      Timeout(std::chrono::duration_cast<std::chrono::milliseconds>(step.wait), OnStep, this);
}

gboolean StatusLightLayer::OnStep(gpointer self) {
  auto* overlay = static_cast<StatusLightLayer*>(self);
  overlay->step_timer_.Fired();
  overlay->Step();
  return G_SOURCE_REMOVE;
}

// The light covers the picture where it lies within the clip and the page, in whole pixels,
// measured from the page's left edge whatever the text direction.
gboolean StatusLightLayer::OnPlace(GtkOverlay* overlay, GtkWidget* child, GdkRectangle* place,
                                   gpointer self) {
  auto* bulb = static_cast<StatusLightLayer*>(self);
  if (child != bulb->light_.get())
    return FALSE;
  // The overlay asks a child's size before it places it; the light takes the size given.
  gtk_widget_get_preferred_size(child, nullptr, nullptr);
  const PageRect& picture = bulb->picture_rect_;
  const PageRect& clip = bulb->clip_;
  const double page_width = gtk_widget_get_allocated_width(GTK_WIDGET(overlay));
  const double page_height = gtk_widget_get_allocated_height(GTK_WIDGET(overlay));
  const double left = std::max({picture.left, clip.left, 0.0});
  const double top = std::max({picture.top, clip.top, 0.0});
  const double right = std::min({picture.left + picture.width, clip.left + clip.width, page_width});
  const double bottom =
      std::min({picture.top + picture.height, clip.top + clip.height, page_height});
  place->x = static_cast<int>(std::floor(left));
  place->y = static_cast<int>(std::floor(top));
  place->width = std::max(0, static_cast<int>(std::ceil(right)) - place->x);
  place->height = std::max(0, static_cast<int>(std::ceil(bottom)) - place->y);
  bulb->placed_x_ = place->x;
  bulb->placed_y_ = place->y;
  return TRUE;
}

gboolean StatusLightLayer::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* bulb = static_cast<StatusLightLayer*>(self);
  if (!bulb->picture_)
    return FALSE;
  // The picture's corner from the light's own.
  cairo_set_source_surface(cr, bulb->picture_.get(), bulb->picture_rect_.left - bulb->placed_x_,
                           bulb->picture_rect_.top - bulb->placed_y_);
  cairo_paint_with_alpha(cr, bulb->level_);
  return FALSE;
}

void StatusLightLayer::OnMap(GtkWidget*, gpointer self) {
  static_cast<StatusLightLayer*>(self)->StartBlink();
}

void StatusLightLayer::OnUnmap(GtkWidget*, gpointer self) {
  static_cast<StatusLightLayer*>(self)->StopBlink();
}

}  // namespace countdeck::platform::gtk
