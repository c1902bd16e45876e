// The benchmark's floor: the least a WebKitGTK window can be. A plain 640x780 window, a web view
// with the engine's default settings, and a static page showing the console's orange digits, so
// the frame watcher sees its first paint the same way it sees the console's. With --tick the page
// rewrites its digits every second, like a running countdown.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 780;

constexpr char kPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><style>
  html, body { margin: 0; height: 100%; background: #3d4432; }
  body { display: flex; align-items: center; justify-content: center; }
  #digits { font: bold 72px monospace; color: #ff5e00; background: #050505; padding: 24px; }
</style></head><body><div id="digits">00:00:00</div>)";
constexpr char kPageEnd[] = "</body></html>";

constexpr char kTickScript[] = R"(<script>
  {
    let seconds = 0;
    const digits = document.getElementById('digits');
    const two = (n) => String(n).padStart(2, '0');
    setInterval(() => {
      seconds += 1;
      digits.textContent =
        two(Math.floor(seconds / 3600)) + ':' + two(Math.floor(seconds / 60) % 60) + ':' + two(seconds % 60);
    }, 1000);
  }
</script>)";

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const bool tick = argc > 1 && std::strcmp(argv[1], "--tick") == 0;

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "countdeck floor");
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_autofree char* page = g_strconcat(kPage, tick ? kTickScript : "", kPageEnd, nullptr);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page, nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
