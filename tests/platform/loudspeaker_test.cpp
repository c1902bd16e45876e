// The loudspeaker over the real media framework: how each play ends, and a sound it cannot read.
// Whatever output the machine has serves (with no sound server the framework's automatic output
// falls back to one that keeps time without a device).
#include "platform/gtk/loudspeaker.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace countdeck::platform::gtk {
namespace {

using std::chrono::steady_clock;

// A RIFF WAVE file of `ms` milliseconds of a quiet tone: 16-bit mono PCM at 8000 samples/s.
std::shared_ptr<const std::string> Tone(int ms) {
  const std::uint32_t samples = 8 * static_cast<std::uint32_t>(ms);
  std::string wav;
  auto text = [&](const char* four) { wav.append(four, 4); };
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    wav.push_back(static_cast<char>(v & 0xff));
    wav.push_back(static_cast<char>(v >> 8));
  };
  text("RIFF");
  u32(36 + samples * 2);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(8000);
  u32(16000);
  u16(2);
  u16(16);
  text("data");
  u32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i)
    u16(static_cast<std::uint16_t>(i % 16 < 8 ? 1000 : -1000));
  return std::make_shared<const std::string>(std::move(wav));
}

// One play's outcome, once it is known.
struct Outcome {
  std::optional<Result<PlayEnd>> end;
  steady_clock::time_point at;
  PlayDone Done() {
    return [this](Result<PlayEnd> got) {
      end = std::move(got);
      at = steady_clock::now();
    };
  }
};

// Runs the main loop until the play is over (the bus's messages arrive there).
void WaitFor(const Outcome& outcome) {
  const auto deadline = steady_clock::now() + std::chrono::seconds(60);
  while (!outcome.end && steady_clock::now() < deadline) {
    if (!g_main_context_iteration(nullptr, FALSE))
      g_usleep(1000);
  }
  ASSERT_TRUE(outcome.end.has_value()) << "the play never ended";
}

TEST(Loudspeaker, PlaysToTheEndAndAgainFromTheStart) {
  Loudspeaker speaker;
  ASSERT_TRUE(speaker.Load(2, Tone(300)));
  for (int round = 0; round < 2; ++round) {
    Outcome play;
    const auto started = steady_clock::now();
    speaker.Play(2, 0.8, round == 0, play.Done());
    WaitFor(play);
    EXPECT_EQ(*play.end, PlayEnd::kEnded);
    // Played in time, not rushed through: the second round starts over after the end.
    EXPECT_GE(play.at - started, std::chrono::milliseconds(250));
  }
}

TEST(Loudspeaker, AStoppedSoundPlayedFromTheStartSoundsWhole) {
  Loudspeaker speaker;
  ASSERT_TRUE(speaker.Load(3, Tone(400)));
  Outcome stopped, whole;
  speaker.Play(3, 1.0, true, stopped.Done());
  speaker.Stop(3);
  const auto started = steady_clock::now();
  speaker.Play(3, 1.0, true, whole.Done());
  WaitFor(whole);
  EXPECT_EQ(*stopped.end, PlayEnd::kStopped);
  EXPECT_EQ(*whole.end, PlayEnd::kEnded);
  EXPECT_GE(whole.at - started, std::chrono::milliseconds(350));
}

TEST(Loudspeaker, APlayEndsStoppedWhenStoppedPlayedAgainOrGivenANewSound) {
  Loudspeaker speaker;
  ASSERT_TRUE(speaker.Load(0, Tone(5000)));
  Outcome first, second, third, last;
  speaker.Play(0, 1.0, true, first.Done());
  speaker.Play(0, 1.0, true, second.Done());
  ASSERT_TRUE(first.end.has_value());
  EXPECT_EQ(*first.end, PlayEnd::kStopped);
  speaker.Stop(0);
  ASSERT_TRUE(second.end.has_value());
  EXPECT_EQ(*second.end, PlayEnd::kStopped);
  speaker.Play(0, 1.0, false, third.Done());
  ASSERT_TRUE(speaker.Load(0, Tone(200)));
  ASSERT_TRUE(third.end.has_value());
  EXPECT_EQ(*third.end, PlayEnd::kStopped);
  // The new sound plays to its own end.
  speaker.Play(0, 1.0, false, last.Done());
  WaitFor(last);
  EXPECT_EQ(*last.end, PlayEnd::kEnded);
}

TEST(Loudspeaker, ClearedItStopsAndHoldsNoSound) {
  Loudspeaker speaker;
  ASSERT_TRUE(speaker.Load(0, Tone(5000)));
  Outcome ringing, after;
  speaker.Play(0, 1.0, true, ringing.Done());
  speaker.Clear();
  ASSERT_TRUE(ringing.end.has_value());
  EXPECT_EQ(*ringing.end, PlayEnd::kStopped);
  speaker.Play(0, 1.0, true, after.Done());
  EXPECT_EQ(*after.end, std::unexpected(std::string("channel 0 has no sound")));
}

TEST(Loudspeaker, ClosedItEndsItsPlaysAsStopped) {
  Outcome ringing;
  {
    Loudspeaker speaker;
    ASSERT_TRUE(speaker.Load(4, Tone(5000)));
    speaker.Play(4, 1.0, true, ringing.Done());
  }
  ASSERT_TRUE(ringing.end.has_value()) << "a play outlived the loudspeaker unanswered";
  EXPECT_EQ(*ringing.end, PlayEnd::kStopped);
}

TEST(Loudspeaker, ASoundItCannotReadFailsItsPlaysWithTheReason) {
  Loudspeaker speaker;
  ASSERT_TRUE(
      speaker.Load(1, std::make_shared<const std::string>("not a sound at all, only words")));
  Outcome play, unloaded;
  speaker.Play(1, 1.0, true, play.Done());
  WaitFor(play);
  ASSERT_FALSE(play.end->has_value());
  EXPECT_FALSE(play.end->error().empty());
  speaker.Play(5, 1.0, true, unloaded.Done());
  ASSERT_TRUE(unloaded.end.has_value());
  EXPECT_EQ(*unloaded.end, std::unexpected(std::string("channel 5 has no sound")));
}

std::shared_ptr<const std::string> Fixture(const char* name) {
  g_autofree char* path = g_build_filename(COUNTDECK_SOUND_FIXTURES, name, nullptr);
  g_autofree char* bytes = nullptr;
  gsize size = 0;
  EXPECT_TRUE(g_file_get_contents(path, &bytes, &size, nullptr)) << path;
  return std::make_shared<const std::string>(bytes != nullptr ? bytes : "", size);
}

// The console's formats play to their end; anything else the media framework could parse is never
// given to a parser of its own (a video, a picture, a playlist), and fails as a sound of another
// format. The fixtures are made by tests/fixtures/sounds/README.md.
TEST(Loudspeaker, PlaysTheConsoleFormatsAndRefusesEveryOtherOne) {
  const struct {
    const char* file;
    bool plays;
  } cases[] = {
      {"tone.wav", true}, {"tone.ogg", true},   {"tone.opus", true},    {"tone.flac", true},
      {"tone.mp3", true}, {"clip.webm", false}, {"picture.jpg", false}, {"playlist.m3u", false},
  };
  Loudspeaker speaker;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(speaker.Load(6, Fixture(c.file)));
    Outcome play;
    const auto started = steady_clock::now();
    speaker.Play(6, 0.5, true, play.Done());
    WaitFor(play);
    if (c.plays) {
      EXPECT_EQ(*play.end, PlayEnd::kEnded);
      // Each is 0.6 s of tone, played in time, not skipped through.
      EXPECT_GE(play.at - started, std::chrono::milliseconds(500));
    } else {
      ASSERT_FALSE(play.end->has_value());
      EXPECT_EQ(play.end->error(),
                "the sound is not one of the console's formats (WAV, Ogg Vorbis or Opus, FLAC, "
                "MP3)");
    }
  }
}

// Eight channels of the largest sound would hold half a gigabyte: all of them hold 64 MiB at most.
TEST(Loudspeaker, TheChannelsHoldOneCapOfBytesTogether) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const auto Sound = [](std::size_t size) {
    return std::make_shared<const std::string>(size, 'x');
  };
  Loudspeaker speaker;
  ASSERT_TRUE(speaker.Load(0, Sound(40 * kMiB)));
  ASSERT_TRUE(speaker.Load(1, Sound(20 * kMiB)));
  const auto refused = speaker.Load(2, Sound(5 * kMiB));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "the console's sounds would take more than 64 MiB");
  // A refused channel holds nothing; a channel given a new sound lets the old one go first.
  Outcome nothing;
  speaker.Play(2, 1.0, true, nothing.Done());
  EXPECT_EQ(*nothing.end, std::unexpected(std::string("channel 2 has no sound")));
  EXPECT_TRUE(speaker.Load(0, Sound(44 * kMiB)));
  EXPECT_FALSE(speaker.Load(3, Sound(1)));
  speaker.Clear();
  EXPECT_TRUE(speaker.Load(3, Sound(platform::kMostSoundBytes)));
}

}  // namespace
}  // namespace countdeck::platform::gtk
