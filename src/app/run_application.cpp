// Start-up in a fixed order: the engine's settings, external links, tray state, the speaker and
// the page commands, the setup hook, configuration, the wake hold and the warnings, then the
// display, the page, the status light and the window, and the tray last.
#include "app/run_application.h"

#include <glib.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/engine_settings.h"
#include "assets/assets.h"
#include "bridge/command_table.h"
#include "bridge/page_bridge.h"
#include "bridge/planned_moment.h"
#include "bridge/power_action_command.h"
#include "bridge/power_permission_command.h"
#include "bridge/sound_commands.h"
#include "bridge/status_light_command.h"
#include "bridge/stay_awake_command.h"
#include "bridge/window_operations.h"
#include "config/config.h"
#include "config/grants.h"
#include "platform/gtk/child_watch.h"
#include "platform/gtk/desktop.h"
#include "platform/gtk/desktop_notifications.h"
#include "platform/gtk/host_window.h"
#include "platform/gtk/idle_inhibitor.h"
#include "platform/gtk/logind_permissions.h"
#include "platform/gtk/loudspeaker.h"
#include "platform/gtk/page_view.h"
#include "platform/gtk/status_light/layer.h"
#include "platform/gtk/status_notifier.h"
#include "platform/gtk/system_clock.h"
#include "platform/stay_awake.h"
#include "tray/tray_handlers.h"
#include "tray/tray_rect_state.h"

namespace countdeck::app {
namespace {

namespace gtk = platform::gtk;
using bridge::CommandTable;
using bridge::PageBridgeContext;

constexpr int kConfigurationFailed = 101;
constexpr int kStartFailed = 1;
// The page's engine kept ending: the console cannot be shown, so a countdown cannot be kept.
constexpr int kEngineLost = 2;

#ifdef COUNTDECK_AUTOMATION
constexpr bool kAutomationBuild = true;
#else
constexpr bool kAutomationBuild = false;
#endif

// Everything the running program holds. Members are torn down from the last up, so read from the
// bottom this is the order of teardown: the wake hold, the planned moment, the clock, the
// permission asker and the child watch first, then the tray icon, the window, the warnings, the
// status light, the speaker and the page's view, and the plain records (configuration, setup hook,
// commands, tray state) last.
struct Application {
  bool external_links = false;  // allowed link clicks go to the desktop's default handler
  std::unique_ptr<tray::TrayRectState> tray_rect;
  // Its handlers hold only references into the members below, used when a command comes.
  CommandTable commands;
  std::function<Status()> setup;
  AppConfig config;
  // Gone after every part below, which may still answer a page call as it goes.
  std::unique_ptr<gtk::PageView> page;
  // Gone before the page: a sound still playing answers its page call as it goes.
  std::unique_ptr<platform::Speaker> speaker;
  // The page's view with the status light drawn above it; its widget is the window's content.
  std::unique_ptr<gtk::StatusLightLayer> status_light;
  // Gone before the page: a warning still shown answers its page call as withdrawn.
  std::unique_ptr<platform::DesktopWarnings> warnings;
  // Gone before the status light and the page's view it holds.
  std::unique_ptr<gtk::HostWindow> window;
  // Gone before the window its clicks and menu act on.
  std::unique_ptr<platform::TrayIcon> tray;
  // Gone before everything above: a power command or a question still awaited answers nobody
  // once the window and the page are being torn down.
  std::unique_ptr<platform::ChildWatcher> children = gtk::CreateChildWatcher();
  std::unique_ptr<platform::PermissionAsker> permissions = gtk::CreateLogindPermissions();
  std::unique_ptr<platform::Clock> clock = gtk::CreateSystemClock();
  // Gone before the parts it acts through: the speaker, the warnings and the child watch.
  std::unique_ptr<bridge::PlannedMoment> moment;
  // Gone first: lets the machine sleep again as the program ends.
  std::unique_ptr<platform::StayAwake> stay_awake;

  platform::Window* FindWindow(std::string_view label) const {
    return label == kMainWindowLabel && window ? window.get() : nullptr;
  }
  bool TrayHosted() const { return tray && tray->IsHosted(); }
};

int Fail(const std::string& what) {
  std::fprintf(stderr, "countdeck: %s\n", what.c_str());
  return kStartFailed;
}

// WebKitWebDriver starts the program with its inspector address in the environment.
bool DrivenByAutomation() {
  return kAutomationBuild && g_getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
}

gtk::PageViewOptions PageOptions(const Application& app) {
  const AppConfig& config = app.config;
  gtk::PageViewOptions options;
  g_autofree char* data =
      g_build_filename(g_get_user_data_dir(), config.identifier.c_str(), nullptr);
  g_autofree char* cache =
      g_build_filename(g_get_user_cache_dir(), config.identifier.c_str(), nullptr);
  options.data_directory = data;
  options.cache_directory = cache;
  options.content_security_policy = config.security.content_security_policy;
  options.developer_tools = kAutomationBuild;
  options.automation = DrivenByAutomation();
  options.open_external_links = app.external_links;
  options.drag_region = {std::string(bridge::kStartDragging), std::string(bridge::kToggleMaximize)};
  return options;
}

tray::TrayContext TrayContextOf(Application& app) {
  return {app.tray_rect.get(), [&app] { return app.FindWindow(kMainWindowLabel); },
          [](int status) { gtk::QuitEventLoop(status); }};
}

Status SetUpTray(Application& app) {
  platform::TrayHandlers handlers{
      [&app](std::string_view id) { tray::handle_menu_event(TrayContextOf(app), id); },
      [&app](const platform::TrayEvent& event) {
        tray::handle_tray_event(TrayContextOf(app), event);
      },
      [&app](std::string token) {
        if (app.window)
          app.window->SetActivationToken(std::move(token));
      }};
  auto icon =
      gtk::CreateStatusNotifier(app.config.window_icon, tray::TrayMenu(), std::move(handlers));
  if (!icon)
    return std::unexpected(icon.error());
  app.tray = std::move(*icon);
  return {};
}

// A countdown that keeps the machine awake also depends on its page, so while it holds, the page's
// engine is watched closely too (a hung page would keep the planned moment from coming).
class AwakeAndWatching final : public platform::StayAwake {
 public:
  AwakeAndWatching(platform::StayAwake& stay_awake, gtk::PageView* page)
      : stay_awake_(stay_awake), page_(page) {}
  void Hold(std::string_view reason) override {
    if (page_ != nullptr)
      page_->WatchClosely(true);
    stay_awake_.Hold(reason);
  }
  void Release() override {
    if (page_ != nullptr)
      page_->WatchClosely(false);
    stay_awake_.Release();
  }

 private:
  platform::StayAwake& stay_awake_;
  gtk::PageView* page_;
};

// A new document starts loading in the view: what the host holds for the page before it ends.
void EndPageBefore(Application& app) {
  // The planned moment, with its warning, stays for the new page, which takes the countdown up
  // and plans it again (or not): a reload must not delay what is due. An Abort chosen meanwhile
  // is the new plan's answer.
  if (app.moment)
    app.moment->PageGone();
  // Its sounds: an alarm would ring on for a console that no longer rings.
  if (app.speaker)
    app.speaker->Clear();
  // The status light, which the new page has not asked for.
  if (app.status_light)
    app.status_light->Hide();
  // The stay-awake hold with the close watch of the page: a new page that takes a countdown up
  // asks for both again at once; one that does not would leave the machine held awake until exit.
  if (app.stay_awake)
    AwakeAndWatching(*app.stay_awake, app.page.get()).Release();
}

// A command of the parts the planned moment stands before (the speaker, the power commands),
// made when it is called: the moment is made with the desktop's warnings, after the table.
template <typename MakeCommand>
bridge::CommandHandler ThroughMoment(Application& app, MakeCommand make) {
  return [&app, make](const bridge::PageArgs& args, const bridge::PageReply& reply) {
    if (!app.moment)
      return reply.Send(std::unexpected(std::string("the console is not running yet")));
    make (*app.moment)(args, reply);
  };
}

// The commands of the program's own that the page calls, each over the part of the host it
// drives; a part made later (the window's, the desktop's) is looked up when the command comes.
void AddPageCommands(Application& app) {
  app.commands.Add(std::string(bridge::kCountdownPlanCommand),
                   ThroughMoment(app, [](bridge::PlannedMoment& moment) {
                     return bridge::CountdownPlanCommand(moment);
                   }));
  app.commands.Add(std::string(bridge::kExecuteActionCommand),
                   ThroughMoment(app, [](bridge::PlannedMoment& moment) {
                     return bridge::PowerActionCommand(moment);
                   }));
  app.commands.Add(std::string(bridge::kPowerPermissionCommand),
                   bridge::PowerPermissionCommand(*app.permissions));
  app.commands.Add(std::string(bridge::kStayAwakeCommand),
                   [&app](const bridge::PageArgs& args, const bridge::PageReply& reply) {
                     AwakeAndWatching awake(*app.stay_awake, app.page.get());
                     bridge::StayAwakeCommand(awake)(args, reply);
                   });
  app.commands.Add(
      std::string(bridge::kStatusLightCommand),
      [&app](const bridge::PageArgs& args, const bridge::PageReply& reply) {
        if (!app.status_light)
          return reply.Send(std::unexpected(std::string("no window for the status light")));
        bridge::StatusLightCommand (*app.status_light)(args, reply);
      });
  // The page's sounds reach the speaker through the planned moment, which rings the alarm.
  app.commands.Add(
      std::string(bridge::kSoundLoadCommand), ThroughMoment(app, [](bridge::PlannedMoment& moment) {
        return bridge::SoundLoadCommand(moment.speaker(),
                                        [](std::string_view key) { return countdeck::Get(key); });
      }));
  app.commands.Add(std::string(bridge::kSoundPlayCommand),
                   ThroughMoment(app, [](bridge::PlannedMoment& moment) {
                     return bridge::SoundPlayCommand(moment.speaker());
                   }));
  app.commands.Add(std::string(bridge::kSoundStopCommand),
                   ThroughMoment(app, [](bridge::PlannedMoment& moment) {
                     return bridge::SoundStopCommand(moment.speaker());
                   }));
}

Status CreateMainWindow(Application& app) {
  const WindowConfig* main_config = nullptr;
  for (const WindowConfig& window : app.config.windows) {
    if (window.create && window.label == kMainWindowLabel)
      main_config = &window;
  }
  if (main_config == nullptr)
    return std::unexpected("the configuration has no window " + std::string(kMainWindowLabel));

  const PageBridgeContext page_bridge{
      app.config.grants, app.commands,
      [&app](std::string_view label) { return app.FindWindow(label); },
      [&app] { return app.TrayHosted(); }};
  auto page = gtk::PageView::Create(
      PageOptions(app),
      [page_bridge, label = main_config->label](const std::string& origin,
                                                const bridge::PostedMessage& message,
                                                const bridge::PageReply& reply) {
        bridge::HandlePageMessage(page_bridge, bridge::Caller{label, label, origin}, message,
                                  reply);
      },
      [](const std::string& why) {
        std::fprintf(stderr,
                     "countdeck: %s; giving up, a countdown cannot be kept without the page\n",
                     why.c_str());
        gtk::QuitEventLoop(kEngineLost);
      },
      [&app] { EndPageBefore(app); });
  if (!page)
    return std::unexpected(page.error());
  app.page = std::move(*page);
  // The engine starts its processes for the load; they start while the window is made.
  app.page->Load(std::string(kPageOrigin) + "/" + main_config->url);
  app.status_light = std::make_unique<gtk::StatusLightLayer>(app.page->widget());
  app.window = std::make_unique<gtk::HostWindow>(*main_config, app.config.window_icon,
                                                 app.status_light->widget(), app.page->widget(),
                                                 [] { gtk::QuitEventLoop(0); });
  app.window->SetOnViewChanged([&app] {
    if (app.moment)
      app.moment->ViewChanged();
  });
  return {};
}

}  // namespace

int run_application() {
  app::SetEngineEnvironment(kAutomationBuild);
  Application app;
  app.external_links = true;
  app.tray_rect = std::make_unique<tray::TrayRectState>();
  app.speaker = std::make_unique<gtk::Loudspeaker>();
  AddPageCommands(app);
  app.setup = [&app] { return SetUpTray(app); };

  // The record is small here, so it is built on this thread.
  auto config = BuildAppConfig(bridge::WindowOperationNames());
  if (!config) {
    std::fprintf(stderr, "countdeck: creating the configuration failed: %s\n",
                 config.error().c_str());
    return kConfigurationFailed;
  }
  app.config = std::move(*config);
  // The installed icon carries the product's name (packaging/countdeck.desktop).
  app.stay_awake = gtk::CreateIdleInhibitor(app.config.product_name);
  app.warnings = gtk::CreateDesktopNotifications(app.config.window_icon, app.config.product_name,
                                                 app.config.product_name);
  app.moment = std::make_unique<bridge::PlannedMoment>(bridge::PlannedMoment::Parts{
      *app.clock, *app.speaker, *app.warnings,
      bridge::PowerActionContext{*app.children,
                                 [&app] { return app.window && app.window->InView(); },
                                 [&app](const platform::PowerWarning& failure) {
                                   if (app.warnings)
                                     app.warnings->ShowFailure(failure);
                                 }},
      [](const std::string& why) {
        std::fprintf(stderr, "countdeck: the power warning could not be shown: %s\n", why.c_str());
      }});

  if (auto display = gtk::OpenDisplay(); !display) {
    return Fail("running the application failed: " + display.error());
  }
  if (auto window = CreateMainWindow(app); !window) {
    return Fail("running the application failed: " + window.error());
  }
  if (auto setup = app.setup(); !setup) {
    return Fail("setting up the application failed: " + setup.error());
  }
  return gtk::RunEventLoop();
}

}  // namespace countdeck::app
