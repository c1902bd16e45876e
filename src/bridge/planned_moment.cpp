// The host's side of a running countdown's moment: the act at its time, the warning before it.
#include "bridge/planned_moment.h"

#include <cstdlib>
#include <utility>

#include "bridge/page_arguments.h"
#include "bridge/power_warning.h"
#include "bridge/sound_commands.h"

namespace countdeck::bridge {

using platform::PlayDone;
using platform::PlayEnd;
using platform::WarningEnd;

namespace {

constexpr std::string_view kAlarmMode = "alarm";
constexpr std::string_view kNoPlan = "none";
constexpr std::string_view kAbortAnswer = "abort";
constexpr std::string_view kEndedAnswer = "ended";
// Plans this close are one moment: a page that takes the countdown up plans it again.
constexpr std::int64_t kSameMomentMs = 1500;
// A plan due this soon is a countdown already at its end: one armed now is due a second after
// its first tick at the earliest.
constexpr std::int64_t kDueNowMs = 1000;

bool SameMoment(std::int64_t a, std::int64_t b) {
  return std::llabs(a - b) < kSameMomentMs;
}

// Seconds the display shows `left_ms` before the moment: its last tick, 00:00:00, is a second
// before the act.
std::int64_t SecondsShown(std::int64_t left_ms) {
  return (left_ms + 999) / 1000 - 1;
}

}  // namespace

// A power action the host ran at the moment: its answer, and the page's requests that joined.
struct PlannedMoment::Acted {
  std::string action;
  std::int64_t due_ms = 0;
  std::optional<Reply> answer;
  std::vector<PageReply> waiting;
  bool claimed = false;
};

// The alarm the host rings from its moment until the page stops it or withdraws the plan, looping
// it however the page runs; each play of the page's joins the one sounding.
struct PlannedMoment::Ringing {
  int channel = -1;
  double volume = 1;
  bool loop = true;
  int number = 0;
  bool sounding = false;
  std::optional<PlayDone> page_play;
  std::unique_ptr<platform::Scheduled> retry;
};

class PlannedMoment::PageSpeaker final : public platform::Speaker {
 public:
  explicit PageSpeaker(PlannedMoment& moment) : moment_(moment) {}

  Status Load(int channel, std::shared_ptr<const std::string> sound) override {
    return moment_.parts_.speaker.Load(channel, std::move(sound));
  }
  void Play(int channel, double volume, bool from_start, PlayDone done) override {
    PlannedMoment& m = moment_;
    if (!m.ringing_ && m.plan_ && m.plan_->mode == kAlarmMode &&
        m.plan_->alarm_channel == channel &&
        m.parts_.clock.NowMs() >= m.plan_->due_ms - kSameMomentMs) {
      // The page rings at the moment: the host rings with it, so the loop goes on should the
      // page be held up later.
      m.page_rang_ = true;
      m.StartRinging(channel, volume, m.plan_->alarm_loop);
    }
    if (m.ringing_ && m.ringing_->channel == channel)
      return m.JoinRinging(std::move(done));
    m.parts_.speaker.Play(channel, volume, from_start, std::move(done));
  }
  void Stop(int channel) override {
    if (moment_.ringing_ && moment_.ringing_->channel == channel)
      moment_.ringing_->loop = false;
    moment_.parts_.speaker.Stop(channel);
  }
  void Clear() override {
    if (moment_.ringing_)
      moment_.ringing_->loop = false;
    moment_.parts_.speaker.Clear();
  }

 private:
  PlannedMoment& moment_;
};

PlannedMoment::PlannedMoment(Parts parts)
    : parts_(std::move(parts)), page_speaker_(std::make_unique<PageSpeaker>(*this)) {}

PlannedMoment::~PlannedMoment() {
  step_.reset();
  ringing_.reset();
}

platform::Speaker& PlannedMoment::speaker() {
  return *page_speaker_;
}

void PlannedMoment::Plan(MomentPlan plan, PageReply answered) {
  unclaimed_.reset();
  // A page taken up after the host acted: its tick comes at once (its moment is now, as its
  // record says no more than that the moment passed) and joins what ran.
  const std::int64_t now = parts_.clock.NowMs();
  if (acted_ && !acted_->claimed && acted_->action == plan.mode &&
      (SameMoment(acted_->due_ms, plan.due_ms) ||
       (plan.due_ms >= acted_->due_ms && plan.due_ms <= now + kDueNowMs))) {
    return answered.Send(JsonString(kEndedAnswer));
  }
  const bool same = plan_ && plan_->mode == plan.mode && SameMoment(plan_->due_ms, plan.due_ms);
  if (!same) {
    EndPlan(kEndedAnswer);
    page_rang_ = false;
    acted_.reset();
    aborted_.reset();
  } else if (answer_) {
    std::exchange(answer_, std::nullopt)->Send(JsonString(kEndedAnswer));
  }
  if (abort_unheard_ && *abort_unheard_ == plan.mode) {
    abort_unheard_.reset();
    return answered.Send(JsonString(kAbortAnswer));
  }
  abort_unheard_.reset();
  plan_ = std::move(plan);
  answer_ = std::move(answered);
  Step();
}

void PlannedMoment::Withdraw() {
  unclaimed_.reset();
  abort_unheard_.reset();
  EndPlan(kEndedAnswer);
  // The page's silence: an alarm the host rings goes with it. A play of the page's that joined
  // it still answers, as stopped.
  if (ringing_) {
    const int channel = ringing_->channel;
    if (ringing_->page_play)
      ringing_->loop = false;
    else
      ringing_.reset();
    parts_.speaker.Stop(channel);
  }
}

void PlannedMoment::EndPlan(std::string_view answer) {
  step_.reset();
  StopWarning();
  plan_.reset();
  if (answer_)
    std::exchange(answer_, std::nullopt)->Send(JsonString(answer));
}

void PlannedMoment::PageGone() {
  answer_.reset();
  if (!plan_)
    return;
  unclaimed_ = parts_.clock.After(kUnclaimedPlanMs, [this] {
    unclaimed_.reset();
    abort_unheard_.reset();
    EndPlan(kEndedAnswer);
  });
}

void PlannedMoment::RunPowerAction(std::string_view action, PageReply reply) {
  const std::int64_t now = parts_.clock.NowMs();
  if (acted_ && !acted_->claimed && acted_->action == action &&
      now - acted_->due_ms < kLateRequestMs) {
    acted_->claimed = true;
    if (acted_->answer)
      return reply.Send(*acted_->answer);
    acted_->waiting.push_back(std::move(reply));
    return;
  }
  if (aborted_ && aborted_->mode == action && now - aborted_->due_ms < kLateRequestMs) {
    // Its tick came before it heard of the Abort chosen on the desktop.
    return reply.Send(std::unexpected(std::string("aborted from the desktop warning")));
  }
  if (plan_ && plan_->mode == action)
    EndPlan(kEndedAnswer);
  StartPowerAction(parts_.power, action, [reply](Reply answer) { reply.Send(std::move(answer)); });
}

// Runs at each point the plan may need the host: 30 s before a power action's moment, while a
// warning may be wanted, and a little after the moment.
void PlannedMoment::Step() {
  step_.reset();
  if (!plan_)
    return;
  const std::int64_t now = parts_.clock.NowMs();
  const std::int64_t left = plan_->due_ms - now;
  const bool power = plan_->mode != kAlarmMode;
  if (power)
    Warn(now, left);
  if (left <= -kPageGraceMs)
    return Act();
  std::int64_t next = left + kPageGraceMs;
  if (power) {
    const std::int64_t warn_from = left - (kWarnWithinSeconds + 1) * 1000;
    if (warn_from > 0)
      next = warn_from;
    else if (left > 1000)
      next = std::min(next, kViewCheckMs);
  }
  step_ = parts_.clock.After(next, [this] { Step(); });
}

void PlannedMoment::ViewChanged() {
  if (!plan_ || plan_->mode == kAlarmMode)
    return;
  const std::int64_t now = parts_.clock.NowMs();
  Warn(now, plan_->due_ms - now);
}

void PlannedMoment::Warn(std::int64_t now, std::int64_t left_ms) {
  const bool in_view = parts_.power.console_in_view && parts_.power.console_in_view();
  if (in_view)
    closed_by_person_ = false;
  const std::int64_t seconds = SecondsShown(left_ms);
  const bool wanted =
      seconds >= 1 && seconds <= kWarnWithinSeconds && !in_view && !closed_by_person_;
  if (!wanted)
    return StopWarning();
  if (warning_shown_ || now < warn_again_at_)
    return;
  auto warning = PowerWarningFor(plan_->mode, static_cast<int>(seconds));
  if (!warning)
    return;
  warning_shown_ = true;
  const int number = ++warnings_shown_;
  parts_.warnings.Show(*warning, [this, number](Result<WarningEnd> end) {
    if (number != warnings_shown_ || !warning_shown_)
      return;
    warning_shown_ = false;
    if (!end) {
      warn_again_at_ = parts_.clock.NowMs() + kWarningRetryMs;
      if (!std::exchange(warning_failure_told_, true) && parts_.warning_failed)
        parts_.warning_failed(end.error());
      return;
    }
    warning_failure_told_ = false;
    if (*end == WarningEnd::kAborted)
      return Abort();
    if (*end == WarningEnd::kDismissed)
      closed_by_person_ = true;
  });
}

void PlannedMoment::StopWarning() {
  if (!warning_shown_)
    return;
  warning_shown_ = false;
  ++warnings_shown_;
  parts_.warnings.Withdraw();
}

void PlannedMoment::Abort() {
  if (!plan_)
    return;
  if (!answer_)
    abort_unheard_ = plan_->mode;
  aborted_ = plan_;
  EndPlan(kAbortAnswer);
}

void PlannedMoment::Act() {
  if (!plan_)
    return;
  MomentPlan plan = std::move(*plan_);
  EndPlan(kEndedAnswer);
  closed_by_person_ = false;
  if (plan.mode == kAlarmMode) {
    if (page_rang_ || ringing_ || plan.alarm_channel < 0)
      return;
    return StartRinging(plan.alarm_channel, plan.alarm_volume, plan.alarm_loop);
  }
  auto acted = std::make_shared<Acted>();
  acted->action = plan.mode;
  acted->due_ms = plan.due_ms;
  acted_ = acted;
  StartPowerAction(parts_.power, plan.mode, [acted](Reply answer) {
    acted->answer = answer;
    for (const PageReply& reply : std::exchange(acted->waiting, {}))
      reply.Send(answer);
  });
}

void PlannedMoment::PlayAlarm() {
  Ringing& ring = *ringing_;
  ring.retry.reset();
  ring.sounding = true;
  const int number = ring.number = ++rings_;
  parts_.speaker.Play(ring.channel, ring.volume, true,
                      [this, number](Result<PlayEnd> end) { AlarmPlayed(number, std::move(end)); });
}

void PlannedMoment::AlarmPlayed(int number, Result<PlayEnd> end) {
  if (!ringing_ || ringing_->number != number)
    return;
  ringing_->sounding = false;
  std::optional<PlayDone> page_play = std::exchange(ringing_->page_play, std::nullopt);
  if (!end)
    ringing_->retry = parts_.clock.After(kAlarmRetryMs, [this] { PlayAlarm(); });
  else if (*end == PlayEnd::kEnded && ringing_->loop)
    PlayAlarm();
  else
    ringing_.reset();
  // After the next play started, so that the page's loop joins it.
  if (page_play)
    (*page_play)(std::move(end));
}

void PlannedMoment::StartRinging(int channel, double volume, bool loop) {
  ringing_ = std::make_unique<Ringing>();
  ringing_->channel = channel;
  ringing_->volume = volume;
  ringing_->loop = loop;
  PlayAlarm();
}

void PlannedMoment::JoinRinging(PlayDone done) {
  Ringing& ring = *ringing_;
  // A play of the page's still waiting ends as stopped, as a new play ends the one before.
  if (auto before = std::exchange(ring.page_play, std::move(done)))
    (*before)(PlayEnd::kStopped);
  if (!ring.sounding)
    PlayAlarm();
}

CommandHandler CountdownPlanCommand(PlannedMoment& moment) {
  return [&moment](const PageArgs& args, const PageReply& reply) {
    constexpr std::string_view kCommand = kCountdownPlanCommand;
    const auto mode = StringArgument(args, "mode", kCommand);
    if (!mode)
      return reply.Send(std::unexpected(mode.error()));
    if (*mode == kNoPlan) {
      moment.Withdraw();
      return reply.Send(JsonString(kEndedAnswer));
    }
    if (*mode != kAlarmMode && PowerActionName(*mode).empty())
      return reply.Send(std::unexpected(
          InvalidArgument(kCommand, "mode", "shutdown, restart, sleep, alarm or none")));
    const auto at = NumberArgument(args, "at", kCommand);
    if (!at)
      return reply.Send(std::unexpected(at.error()));
    MomentPlan plan{std::string(*mode), static_cast<std::int64_t>(*at)};
    if (*mode == kAlarmMode) {
      const auto channel = SoundChannelArgument(args, kCommand);
      if (!channel)
        return reply.Send(std::unexpected(channel.error()));
      const auto volume =
          NumberArgumentWithin(args, "volume", kCommand, 0, 1, "a volume from 0 to 1");
      if (!volume)
        return reply.Send(std::unexpected(volume.error()));
      const auto loop = BooleanArgument(args, "loop", kCommand);
      if (!loop)
        return reply.Send(std::unexpected(loop.error()));
      plan.alarm_channel = *channel;
      plan.alarm_volume = *volume;
      plan.alarm_loop = *loop;
    }
    moment.Plan(std::move(plan), reply);
  };
}

}  // namespace countdeck::bridge
