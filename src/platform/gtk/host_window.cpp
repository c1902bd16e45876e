// GTK side of the window operations. Sizes and positions are GTK's application pixels, which
// are logical pixels; physical values are divided by the window's scale factor.
#include "platform/gtk/host_window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gtk/focus_time.h"
#include "platform/gtk/monitor_area.h"

namespace countdeck::platform::gtk {
namespace {

GObjectPtr<GdkPixbuf> IconPixbuf(const WindowIcon& icon) {
  g_autoptr(GBytes) pixels = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  return AdoptRef(gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                            icon.height, icon.width * 4));
}

int Round(double v) {
  return static_cast<int>(std::lround(v));
}

}  // namespace

HostWindow::HostWindow(const WindowConfig& config, const WindowIcon& icon, GtkWidget* frame,
                       GtkWidget* content, std::function<void()> on_destroyed)
    : window_(AddRef(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)))),
      content_(content),
      maximizable_(config.maximizable),
      fixed_size_(!config.resizable),
      on_destroyed_(std::move(on_destroyed)) {
  GtkWindow* window = window_.get();
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_decorated(window, config.decorations);
  // A non-resizable GTK window takes the page's natural size and ignores resize requests, so
  // the window stays resizable for the program and the size hints keep the user from resizing.
  gtk_window_set_resizable(window, TRUE);
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_accept_focus(window, config.focusable);
  gtk_window_set_focus_on_map(window, config.focus);
  ApplySize(Round(config.width), Round(config.height));
  if (icon.IsComplete()) {
    if (auto pixbuf = IconPixbuf(icon))
      gtk_window_set_icon(window, pixbuf.get());
  }
  if (config.transparent) {
    // Where the page paints nothing the desktop shows, under a compositing manager.
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
      gtk_widget_set_visual(GTK_WIDGET(window), visual);
    }
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
  }
  if (config.x && config.y)
    gtk_window_move(window, Round(*config.x), Round(*config.y));
  // GTK centres a new window on its monitor's work area, as Center() does later.
  if (config.center)
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);

  gtk_widget_add_events(content_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  // The page view may outlive this window by a moment: the connections end with the window.
  connections_.emplace_back(content_, "button-press-event", G_CALLBACK(OnButtonPress), this);
  connections_.emplace_back(content_, "button-release-event", G_CALLBACK(OnButtonRelease), this);
  connections_.emplace_back(window, "destroy", G_CALLBACK(OnDestroy), this);
  connections_.emplace_back(window, "notify::visible", G_CALLBACK(OnViewPropertyChanged), this);
  connections_.emplace_back(window, "notify::is-active", G_CALLBACK(OnViewPropertyChanged), this);
  connections_.emplace_back(window, "window-state-event", G_CALLBACK(OnWindowState), this);
  gtk_container_add(GTK_CONTAINER(window), frame);
  gtk_widget_show(frame);
  gtk_widget_show(content_);
  gtk_widget_grab_focus(content_);  // keys go to the page from the start
  if (config.visible)
    gtk_widget_show(GTK_WIDGET(window));
}

HostWindow::~HostWindow() {
  connections_.clear();  // destroying the window below calls back no more
  if (!destroyed_)
    gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

void HostWindow::ApplySize(int width, int height) {
  width_ = width;
  height_ = height;
  if (fixed_size_) {
    GdkGeometry geometry{};
    geometry.min_width = geometry.max_width = width;
    geometry.min_height = geometry.max_height = height;
    gtk_window_set_geometry_hints(
        window_.get(), nullptr, &geometry,
        static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
  }
  gtk_window_set_default_size(window_.get(), width, height);
  gtk_window_resize(window_.get(), width, height);
}

void HostWindow::MoveTo(int x, int y) {
  gtk_window_move(window_.get(), x, y);
  // GTK remembers the last position it asked the window manager for, and on showing a hidden
  // window it skips a move to that same position; a move made while the window is shown goes
  // to the window directly and is not remembered. A window hidden after such a move would come
  // back where it was hidden instead of where it was sent, so a hidden window is moved directly
  // as well.
  GtkWidget* widget = GTK_WIDGET(window_.get());
  if (GdkWindow* gdk_window = gtk_widget_get_window(widget);
      gdk_window != nullptr && !gtk_widget_get_mapped(widget)) {
    gdk_window_move(gdk_window, x, y);
  }
}

Status HostWindow::Alive() const {
  if (destroyed_)
    return std::unexpected("the window is closed");
  return {};
}

gboolean HostWindow::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* host = static_cast<HostWindow*>(self);
  if (event->button == GDK_BUTTON_PRIMARY) {
    host->press_ = Press{event->button, event->x_root, event->y_root, event->time};
  }
  return FALSE;  // the page sees every press
}

gboolean HostWindow::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
  if (event->button == GDK_BUTTON_PRIMARY)
    static_cast<HostWindow*>(self)->press_.reset();
  return FALSE;
}

void HostWindow::OnDestroy(GtkWidget*, gpointer self) {
  auto* host = static_cast<HostWindow*>(self);
  host->destroyed_ = true;
  if (host->on_destroyed_)
    host->on_destroyed_();
}

void HostWindow::OnViewPropertyChanged(GObject*, GParamSpec*, gpointer self) {
  auto* host = static_cast<HostWindow*>(self);
  if (host->on_view_changed_)
    host->on_view_changed_();
}

gboolean HostWindow::OnWindowState(GtkWidget*, GdkEventWindowState*, gpointer self) {
  OnViewPropertyChanged(nullptr, nullptr, self);
  return FALSE;
}

Result<bool> HostWindow::IsVisible() const {
  if (auto alive = Alive(); !alive)
    return std::unexpected(alive.error());
  return gtk_widget_get_visible(GTK_WIDGET(window_.get())) != FALSE;
}

bool HostWindow::InView() const {
  if (destroyed_ || !gtk_widget_get_visible(GTK_WIDGET(window_.get())))
    return false;
  GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window_.get()));
  if (shown == nullptr || (gdk_window_get_state(shown) & GDK_WINDOW_STATE_ICONIFIED) != 0)
    return false;
  return gtk_window_is_active(window_.get()) != FALSE;
}

Status HostWindow::Show() {
  if (auto alive = Alive(); !alive)
    return alive;
  gtk_widget_show(GTK_WIDGET(window_.get()));
  return {};
}

Status HostWindow::Hide() {
  if (auto alive = Alive(); !alive)
    return alive;
  // A size asked for while shown reaches the window at GTK's next frame, which a hidden window
  // never has: it would come back at its old size for a moment before taking the new one. So a
  // pending size goes to the window now, before it is hidden.
  gtk_container_check_resize(GTK_CONTAINER(window_.get()));
  gtk_widget_hide(GTK_WIDGET(window_.get()));
  return {};
}

Status HostWindow::Focus() {
  if (auto alive = Alive(); !alive)
    return alive;
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_.get()));
  if (gdk_window == nullptr)
    return std::unexpected("the window is not on screen");
  // The window manager takes the tray host's id for the person's own click, and raises and
  // focuses the window by it, where a request of ours alone may count as stealing the focus.
  if (!activation_token_.empty())
    gtk_window_set_startup_id(window_.get(), std::exchange(activation_token_, {}).c_str());
  gdk_window_focus(gdk_window, FocusTime(gdk_window));
  return {};
}

Status HostWindow::Minimize() {
  if (auto alive = Alive(); !alive)
    return alive;
  gtk_window_iconify(window_.get());
  return {};
}

Status HostWindow::Close() {
  if (auto alive = Alive(); !alive)
    return alive;
  gtk_window_close(window_.get());
  return {};
}

Status HostWindow::SetPhysicalPosition(std::int32_t x, std::int32_t y) {
  if (auto alive = Alive(); !alive)
    return alive;
  const double scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
  MoveTo(Round(x / scale), Round(y / scale));
  return {};
}

Status HostWindow::SetPosition(double x, double y) {
  if (auto alive = Alive(); !alive)
    return alive;
  MoveTo(Round(x), Round(y));
  return {};
}

Status HostWindow::SetSize(double width, double height) {
  if (auto alive = Alive(); !alive)
    return alive;
  ApplySize(std::max(1, Round(width)), std::max(1, Round(height)));
  return {};
}

Status HostWindow::Center() {
  if (auto alive = Alive(); !alive)
    return alive;
  GdkMonitor* monitor = MonitorShowingWindow();
  if (monitor == nullptr)
    return std::unexpected("the window is on no monitor");
  // The work area leaves out the panels along the monitor's edges: centred on the whole monitor,
  // the console would sit off the middle of what is left, and a window manager that keeps
  // windows off its panels would push it further still. A window larger than the work area keeps
  // its top-left corner, and so its system bar, in view.
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  // The size last asked for: a resize still on its way to the window manager counts already.
  MoveTo(area.x + std::max(0, (area.width - width_) / 2),
         area.y + std::max(0, (area.height - height_) / 2));
  return {};
}

Status HostWindow::SetAlwaysOnTop(bool value) {
  if (auto alive = Alive(); !alive)
    return alive;
  gtk_window_set_keep_above(window_.get(), value);
  return {};
}

Status HostWindow::StartDragging() {
  if (auto alive = Alive(); !alive)
    return alive;
  if (!press_)
    return std::unexpected("no primary-button press to move the window with");
  gtk_window_begin_move_drag(window_.get(), static_cast<gint>(press_->button),
                             Round(press_->x_root), Round(press_->y_root), press_->time);
  press_.reset();
  return {};
}

Status HostWindow::ToggleMaximize() {
  if (auto alive = Alive(); !alive)
    return alive;
  if (gtk_window_is_maximized(window_.get())) {
    gtk_window_unmaximize(window_.get());
  } else if (maximizable_) {
    gtk_window_maximize(window_.get());
  }
  return {};
}

Result<std::optional<Monitor>> HostWindow::CurrentMonitor() const {
  if (auto alive = Alive(); !alive)
    return std::unexpected(alive.error());
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_.get()));
  if (gdk_window == nullptr)
    return std::nullopt;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_.get()));
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gdk_window);
  if (monitor == nullptr)
    return std::nullopt;
  return ToMonitor(monitor);
}

std::optional<ScreenArea> HostWindow::CurrentWorkArea() const {
  if (destroyed_)
    return std::nullopt;
  GdkMonitor* monitor = MonitorShowingWindow();
  if (monitor == nullptr)
    return std::nullopt;
  return WorkArea(monitor);
}

// The monitor the window is on; before it was first shown, the primary one.
GdkMonitor* HostWindow::MonitorShowingWindow() const {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_.get()));
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_.get()));
  return gdk_window != nullptr ? gdk_display_get_monitor_at_window(display, gdk_window)
                               : gdk_display_get_primary_monitor(display);
}

Result<std::optional<Monitor>> HostWindow::PrimaryMonitor() const {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_.get()));
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr)
    return std::nullopt;
  return ToMonitor(monitor);
}

}  // namespace countdeck::platform::gtk
