// The moment a running countdown acts, kept by the host: a page that hangs, or is loaded again
// after its engine ended, must not delay the power action, the alarm or the warning before it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command_table.h"
#include "bridge/power_action_command.h"
#include "platform/clock.h"
#include "platform/desktop_warnings.h"
#include "platform/speaker.h"

namespace countdeck::bridge {

// What the page plans while a countdown runs.
struct MomentPlan {
  std::string mode;         // "shutdown", "restart", "sleep" or "alarm"
  std::int64_t due_ms = 0;  // when the countdown acts, on the system clock
  // The alarm's channel, whose sound the page has given the speaker, its volume and whether it
  // plays again at its end.
  int alarm_channel = -1;
  double alarm_volume = 1;
  bool alarm_loop = true;
};

// How long after the planned moment the host waits for the page to act itself: the page's tick
// and its message fall a little after the moment on a busy machine.
inline constexpr std::int64_t kPageGraceMs = 300;
// A power action is worth a warning on the desktop while this many seconds or fewer are left.
inline constexpr int kWarnWithinSeconds = 30;
// How often the window's view is read while a warning may be wanted.
inline constexpr std::int64_t kViewCheckMs = 200;
// A warning the desktop could not take is asked for again after this long.
inline constexpr std::int64_t kWarningRetryMs = 1000;
// A ringing alarm whose play failed is tried again after this long.
inline constexpr std::int64_t kAlarmRetryMs = 1000;
// A plan whose page is gone waits this long for a new page to take the countdown up.
inline constexpr std::int64_t kUnclaimedPlanMs = 10'000;
// The page's own late request joins what the host did within this long of the moment.
inline constexpr std::int64_t kLateRequestMs = 60'000;

// The countdown's moment as the host keeps it. The page tells its plan; at the moment the host
// runs the power action unless the page did so first, or rings the alarm and loops it until the
// page stops it, and the page's late request for the same act joins it (one command, one alarm).
// While 1 to 30 s are left before a power action and the console is out of view, a warning is on
// the desktop; its Abort ends the plan and is the plan's answer to the page.
class PlannedMoment {
 public:
  struct Parts {
    platform::Clock& clock;
    platform::Speaker& speaker;
    platform::DesktopWarnings& warnings;
    PowerActionContext power;
    // Told why the desktop could not take a warning, once for a run of failures.
    std::function<void(const std::string& why)> warning_failed;
  };

  explicit PlannedMoment(Parts parts);
  ~PlannedMoment();
  PlannedMoment(const PlannedMoment&) = delete;
  PlannedMoment& operator=(const PlannedMoment&) = delete;

  // Replaces the plan; `answered` gets "abort" when the warning's Abort ends it, "ended" when it
  // is replaced, withdrawn or done.
  void Plan(MomentPlan plan, PageReply answered);
  // No countdown runs (idle, paused, aborted or silenced).
  void Withdraw();
  // The page's `execute_action`.
  void RunPowerAction(std::string_view action, PageReply reply);
  // The page that planned is gone: its answers go nowhere, and the plan waits kUnclaimedPlanMs
  // for a new page to plan again (an Abort chosen meanwhile is the new plan's answer).
  void PageGone();
  // The window came into view or left it: the warning follows at once, where the regular look
  // every kViewCheckMs could miss a glance that is over before it.
  void ViewChanged();
  // The speaker as the page reaches it: its play of the ringing alarm joins the play sounding.
  platform::Speaker& speaker();

 private:
  class PageSpeaker;
  struct Acted;
  struct Ringing;

  void Step();
  void Act();
  void Warn(std::int64_t now, std::int64_t left_ms);
  void StopWarning();
  void Abort();
  void StartRinging(int channel, double volume, bool loop);
  void JoinRinging(platform::PlayDone done);
  void PlayAlarm();
  void AlarmPlayed(int ring, Result<platform::PlayEnd> end);
  void EndPlan(std::string_view answer);

  Parts parts_;
  std::unique_ptr<PageSpeaker> page_speaker_;
  std::optional<MomentPlan> plan_;
  std::optional<PageReply> answer_;
  std::unique_ptr<platform::Scheduled> step_;
  std::unique_ptr<platform::Scheduled> unclaimed_;
  // The page rang the planned alarm first (and the host rings with it).
  bool page_rang_ = false;
  // The warning shown now, by its number; callbacks of an older one are ignored.
  int warnings_shown_ = 0;
  bool warning_shown_ = false;
  // The person closed the warning: it stays closed until the console is in view again.
  bool closed_by_person_ = false;
  std::int64_t warn_again_at_ = 0;
  bool warning_failure_told_ = false;
  // An Abort chosen while no page listened: the next plan of that mode is answered with it.
  std::optional<std::string> abort_unheard_;
  // The plan the warning's Abort ended: a request of the page's tick that came before it heard
  // of it is refused.
  std::optional<MomentPlan> aborted_;
  std::shared_ptr<Acted> acted_;
  std::unique_ptr<Ringing> ringing_;
  int rings_ = 0;
};

inline constexpr std::string_view kCountdownPlanCommand = "countdown_plan";
// `countdown_plan` { mode, at, channel, volume, loop }: the countdown acts at `at` (milliseconds
// since the epoch); for the alarm, `channel` holds its sound. { mode: "none" } withdraws the plan
// (answered "ended" at once). Answers "abort" when the warning's Abort ended the plan, "ended"
// when it was replaced, withdrawn or done.
CommandHandler CountdownPlanCommand(PlannedMoment& moment);

}  // namespace countdeck::bridge
