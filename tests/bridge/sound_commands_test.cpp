// The sound commands as the page calls them: what reaches the speaker, the answers at the end of
// a play, and the errors for arguments the speaker never sees.
#include "bridge/sound_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/grants.h"
#include "fakes/speaker.h"

namespace countdeck::bridge {
namespace {

using platform::PlayDone;
using platform::PlayEnd;
using testing::FakeSpeaker;

// The page's files as the load command looks them up, with a single key known. Any other key gives
// nullopt, which is how "/assets/other.wav" below ends in "expected a sound of the page".
std::optional<std::string> PageAsset(std::string_view key) {
  if (key == "/assets/beep-keLGoKEX.wav")
    return std::string("RIFF beep");
  return std::nullopt;
}

// The answer a call gets, or "none yet".
class Answer {
 public:
  // The callback holds this object's address, so an Answer must outlive the call it is given to,
  // including a play that is answered long after the handler returned. A second answer would
  // replace the first.
  PageReply reply() {
    return PageReply([this](Reply got) { answer_ = std::move(got); });
  }
  // A call still waiting reads as an error too, so has_value() alone cannot tell "refused" from
  // "not answered"; the tests also compare the text.
  Reply get() const { return answer_.value_or(std::unexpected(std::string("none yet"))); }

 private:
  std::optional<Reply> answer_;
};

TEST(SoundCommands, LoadsAnAssetOrADataUrlPlaysAndAnswersHowThePlayEnded) {
  FakeSpeaker speaker;
  const CommandHandler load = SoundLoadCommand(speaker, PageAsset);
  const CommandHandler play = SoundPlayCommand(speaker);
  const CommandHandler stop = SoundStopCommand(speaker);
  Answer loaded, custom, ended, stopped, failed, halted;

  load({{"channel", 4.0}, {"source", std::string("/assets/beep-keLGoKEX.wav")}}, loaded.reply());
  // "OggS" in base64: any format the media framework reads.
  load({{"channel", 0.0}, {"source", std::string("data:audio/ogg;base64,T2dnUw==")}},
       custom.reply());
  // Three plays are left open at once, two of them on channel 0, so each must keep its own reply.
  // "from the start" is recorded for the first only, because the others pass fromStart as false.
  play({{"channel", 4.0}, {"volume", 0.8}, {"fromStart", true}}, ended.reply());
  play({{"channel", 0.0}, {"volume", 1.0}, {"fromStart", false}}, stopped.reply());
  play({{"channel", 0.0}, {"volume", 1.0}, {"fromStart", false}}, failed.reply());
  stop({{"channel", 0.0}}, halted.reply());

  // The speaker gets the sound's bytes, not its address: the page path has become "RIFF beep" and
  // the data URL its decoded "OggS".
  EXPECT_EQ(speaker.calls, (std::vector<std::string>{"load 4 RIFF beep", "load 0 OggS",
                                                     "play 4 at 0.8 from the start",
                                                     "play 0 at 1.0", "play 0 at 1.0", "stop 0"}));
  EXPECT_EQ(loaded.get(), Reply("null"));
  EXPECT_EQ(custom.get(), Reply("null"));
  EXPECT_EQ(halted.get(), Reply("null"));
  // A play answers only when it is over.
  EXPECT_EQ(ended.get(), Reply(std::unexpected(std::string("none yet"))));
  // The fake keeps the callbacks in the order of the play calls, so index 0 is channel 4 and
  // indexes 1 and 2 are the two plays on channel 0. The test decides when and how each ends; an
  // end becomes a quoted JSON word, a failure the page's error as it stands.
  speaker.plays.at(0)(PlayEnd::kEnded);
  speaker.plays.at(1)(PlayEnd::kStopped);
  speaker.plays.at(2)(std::unexpected(std::string("Could not determine type of stream.")));
  EXPECT_EQ(ended.get(), Reply("\"ended\""));
  EXPECT_EQ(stopped.get(), Reply("\"stopped\""));
  EXPECT_EQ(failed.get(),
            Reply(std::unexpected(std::string("Could not determine type of stream."))));
}

TEST(SoundCommands, RefusesBadArgumentsWithoutTouchingTheSpeaker) {
  struct Case {
    const char* what;
    std::string_view command;
    PageArgs args;
    std::string error;  // the start of the error text
  };
  const std::string beep = "/assets/beep-keLGoKEX.wav";
  // Each row has one thing wrong. Channel 8 is the first past the range, and 1.5 lies inside it
  // but is not whole. The oversized sound stays valid base64: kMostSoundBytes / 3 * 4 letters
  // decode to the limit less at most 2 bytes, and 1024 more letters add 768, so size is the only
  // reason left to refuse it.
  const Case cases[] = {
      {"no channel", kSoundLoadCommand, {{"source", beep}}, "invalid args `channel`"},
      {"a channel past the last", kSoundPlayCommand,
       PageArgs{{"channel", 8.0}, {"volume", 1.0}, {"fromStart", true}},
       "invalid args `channel` for command `sound_play`: expected a channel from 0 to 7"},
      {"a channel between two",
       kSoundStopCommand,
       {{"channel", 1.5}},
       "invalid args `channel` for command `sound_stop`: expected a channel from 0 to 7"},
      {"a path the page does not have", kSoundLoadCommand,
       PageArgs{{"channel", 0.0}, {"source", std::string("/assets/other.wav")}},
       "invalid args `source` for command `sound_load`: expected a sound of the page, found "
       "/assets/other.wav"},
      {"a web address", kSoundLoadCommand,
       PageArgs{{"channel", 0.0}, {"source", std::string("https://example.org/a.wav")}},
       "invalid args `source` for command `sound_load`: expected a page path or a base64 data URL"},
      {"a data URL without base64", kSoundLoadCommand,
       PageArgs{{"channel", 0.0}, {"source", std::string("data:audio/wav,RIFF")}},
       "invalid args `source` for command `sound_load`: expected a page path"},
      {"broken base64", kSoundLoadCommand,
       PageArgs{{"channel", 0.0}, {"source", std::string("data:audio/wav;base64,T2d!")}},
       "invalid args `source` for command `sound_load`: expected a page path"},
      {"a sound beyond 64 MiB", kSoundLoadCommand,
       PageArgs{{"channel", 0.0},
                {"source", "data:audio/wav;base64," +
                               std::string(platform::kMostSoundBytes / 3 * 4 + 1024, 'A')}},
       "invalid args `source` for command `sound_load`: expected a sound of at most 64 MiB"},
      {"a volume above 1", kSoundPlayCommand,
       PageArgs{{"channel", 0.0}, {"volume", 1.5}, {"fromStart", true}},
       "invalid args `volume` for command `sound_play`: expected a volume from 0 to 1"},
      {"no position", kSoundPlayCommand, PageArgs{{"channel", 0.0}, {"volume", 1.0}},
       "invalid args `fromStart` for command `sound_play`: expected a boolean"},
      {"a null channel", kSoundStopCommand, {{"channel", JsNull{}}}, "invalid args `channel`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSpeaker speaker;
    // Whatever is neither load nor play is run as stop, so a row for another command needs its own
    // branch here.
    const CommandHandler handler = c.command == kSoundLoadCommand
                                       ? SoundLoadCommand(speaker, PageAsset)
                                   : c.command == kSoundPlayCommand ? SoundPlayCommand(speaker)
                                                                    : SoundStopCommand(speaker);
    Answer answer;
    handler(c.args, answer.reply());
    // Must stop the test on failure: error() may not be read from a reply that holds a value.
    ASSERT_FALSE(answer.get().has_value());
    // Only the start is compared, so a row may leave out the end of the message, such as what was
    // found.
    EXPECT_TRUE(answer.get().error().starts_with(c.error)) << answer.get().error();
    EXPECT_TRUE(speaker.calls.empty());
  }
}

// The arguments are good here ("UklGRg==" is "RIFF"), so the error can come only from the speaker,
// and it reaches the page word for word, without the "invalid args" opening.
TEST(SoundCommands, ALoadTheSpeakerRefusesAnswersWhy) {
  FakeSpeaker speaker;
  speaker.refusal = "the console's sounds would take more than 64 MiB";
  Answer answer;
  SoundLoadCommand(speaker, PageAsset)(
      PageArgs{{"channel", 1.0}, {"source", std::string("data:audio/wav;base64,UklGRg==")}},
      answer.reply());
  EXPECT_EQ(answer.get(), Reply(std::unexpected(*speaker.refusal)));
}

}  // namespace
}  // namespace countdeck::bridge
