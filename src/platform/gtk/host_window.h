// The console's GTK window: undecorated, fixed size, transparent, holding the page.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/window.h"

namespace countdeck::platform::gtk {

class HostWindow : public platform::Window {
 public:
  // `frame` fills the window and holds `content`, the page's view, which takes the presses and
  // the keys; `on_destroyed` runs once the window is gone.
  HostWindow(const WindowConfig& config, const WindowIcon& icon, GtkWidget* frame,
             GtkWidget* content, std::function<void()> on_destroyed);
  ~HostWindow() override;
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  GtkWindow* gtk_window() const { return window_.get(); }
  // Shown, not minimised, and holding the keyboard focus: someone is looking at the console.
  bool InView() const;
  // Runs `changed` whenever what InView reads may have changed: shown or hidden, minimised or
  // back, the keyboard focus gained or lost.
  void SetOnViewChanged(std::function<void()> changed) { on_view_changed_ = std::move(changed); }
  // A startup notification id from the tray host, with the time of the click that asks for the
  // window; the next Focus presents the window with it. Empty: Focus goes by the server's time.
  void SetActivationToken(std::string token) { activation_token_ = std::move(token); }

  Result<bool> IsVisible() const override;
  Status Show() override;
  Status Hide() override;
  Status Focus() override;
  Status Minimize() override;
  Status Close() override;
  Status SetPhysicalPosition(std::int32_t x, std::int32_t y) override;
  Status SetPosition(double x, double y) override;
  Status SetSize(double width, double height) override;
  Status Center() override;
  Status SetAlwaysOnTop(bool value) override;
  Status StartDragging() override;
  Status ToggleMaximize() override;
  Result<std::optional<Monitor>> CurrentMonitor() const override;
  Result<std::optional<Monitor>> PrimaryMonitor() const override;
  std::optional<ScreenArea> CurrentWorkArea() const override;

 private:
  // The primary-button press in progress on the page, which a drag continues.
  struct Press {
    guint button;
    double x_root;
    double y_root;
    guint32 time;
  };

  static gboolean OnButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean OnButtonRelease(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static void OnDestroy(GtkWidget* widget, gpointer self);
  static void OnViewPropertyChanged(GObject* window, GParamSpec* property, gpointer self);
  static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  Status Alive() const;
  GdkMonitor* MonitorShowingWindow() const;
  // Moves the window's top-left corner, in logical pixels, also while it is hidden.
  void MoveTo(int x, int y);
  // Sets the size; a fixed-size window gets it as its only allowed size.
  void ApplySize(int width, int height);

  GObjectPtr<GtkWindow> window_;
  GtkWidget* content_;
  bool maximizable_;
  bool fixed_size_;
  int width_ = 0;  // logical pixels, as last asked for
  int height_ = 0;
  bool destroyed_ = false;
  std::optional<Press> press_;
  std::string activation_token_;
  std::function<void()> on_destroyed_;
  std::function<void()> on_view_changed_;
  std::vector<SignalConnection> connections_;
};

}  // namespace countdeck::platform::gtk
