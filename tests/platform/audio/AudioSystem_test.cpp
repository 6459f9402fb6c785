/*
 * Checks voice timing, voice limits, handles and start-up messages of the audio system. In the
 * silent tests time moves only through advance, so each one steps the clock to either side of an
 * expected end and asks whether the handle still plays. Those that pass a small voice limit show
 * which sound gives way when the voices run out. The start-up tests capture stderr and count its
 * lines.
 */
#include "platform/audio/AudioSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/platform/audio/audio_test_clips.hpp"

namespace {

VoiceSettings atPitch(float pitch) {
  VoiceSettings s;
  s.pitch = pitch;
  return s;
}

VoiceSettings looping() {
  VoiceSettings s;
  s.loop = true;
  return s;
}

// Runs the silent clock for `seconds` in frames of `frame` seconds, as the frame loop would.
void runFor(AudioSystem& audio, double seconds, float frame = 1.0f / 200) {
  // The time run can exceed `seconds` by up to one frame, 5 ms by default, because the float step
  // is not exact. The tests therefore check at least 10 ms away from an expected end.
  for (double t = 0; t + 1e-9 < seconds; t += frame) audio.advance(frame);
}

}  // namespace

// The playing time is the clip length divided by the pitch after limiting: 0.5 s at 1.5 ends at
// about 0.333 s, between the checks at 0.32 and 0.35.
TEST(SilentAudio, ASoundPlaysForItsDurationOverItsPitch) {
  struct Case {
    double clipSeconds;
    float pitch;
    double stillPlayingAt, endedBy;
  } cases[] = {
      {1.0, 1.0f, 0.97, 1.03},   {1.0, 2.0f, 0.47, 0.53},   {1.0, 0.5f, 1.97, 2.03},
      {0.5, 1.5f, 0.32, 0.35},   {1.0, 100.0f, 0.09, 0.11},  // Held at MaxPitch, 10.
      {0.01, -1.0f, 0.97, 1.03},                             // Raised to MinPitch, 0.01.
  };
  for (const Case& c : cases) {
    AudioSystem audio(AudioMode::Silent);
    VoiceHandle v = audio.play(clipOfSeconds(c.clipSeconds), atPitch(c.pitch));
    EXPECT_TRUE(audio.isPlaying(v));
    runFor(audio, c.stillPlayingAt);
    EXPECT_TRUE(audio.isPlaying(v)) << c.clipSeconds << " s at pitch " << c.pitch;
    // The clock keeps running from the first check, so only the difference is added.
    runFor(audio, c.endedBy - c.stillPlayingAt);
    EXPECT_FALSE(audio.isPlaying(v)) << c.clipSeconds << " s at pitch " << c.pitch;
  }
}

TEST(SilentAudio, APitchChangeMidwayStretchesWhatIsLeft) {
  AudioSystem audio(AudioMode::Silent);
  VoiceHandle v = audio.play(clipOfSeconds(1.0), {});
  runFor(audio, 0.25);
  audio.setPitch(v, 0.5f);  // The remaining 0.75 s of clip now takes 1.5 s: the end is at 1.75 s.
  // Reaches 1.70 s, just before the end, and the next run reaches 1.80 s, just after it.
  runFor(audio, 1.45);
  EXPECT_TRUE(audio.isPlaying(v));
  runFor(audio, 0.1);
  EXPECT_FALSE(audio.isPlaying(v));
}

TEST(SilentAudio, ALoopPlaysUntilStoppedOrUntilTheEndOfThePassAfterLoopingIsTurnedOff) {
  AudioSystem audio(AudioMode::Silent);
  VoiceHandle stopped = audio.play(clipOfSeconds(1.0), looping());
  VoiceHandle unlooped = audio.play(clipOfSeconds(1.0), looping());
  runFor(audio, 2.3);
  EXPECT_TRUE(audio.isPlaying(stopped));
  audio.stop(stopped);
  EXPECT_FALSE(audio.isPlaying(stopped));

  // At 2.3 s the third pass is under way and ends at 3.0 s. The checks that follow fall at 2.95
  // and 3.05 s.
  audio.setLoop(unlooped, false);
  runFor(audio, 0.65);
  EXPECT_TRUE(audio.isPlaying(unlooped));
  runFor(audio, 0.1);
  EXPECT_FALSE(audio.isPlaying(unlooped));
}

TEST(SilentAudio, AStaleHandleDoesNotReachTheSoundThatReusedItsVoice) {
  AudioSystem audio(AudioMode::Silent, 1);
  VoiceHandle first = audio.play(clipOfSeconds(1.0), {});
  audio.stop(first);
  VoiceHandle second = audio.play(clipOfSeconds(1.0), {});
  // The rest of the test means something only if the second sound really took over the same slot.
  ASSERT_EQ(first.slot, second.slot);
  audio.stop(first);
  // Had this reached the second sound, it would last 0.1 s and be over at the check 0.5 s later.
  audio.setPitch(first, 10);
  EXPECT_FALSE(audio.isPlaying(first));
  runFor(audio, 0.5);
  EXPECT_TRUE(audio.isPlaying(second));
}

// The loop is the oldest of the three sounds filling the voices, yet it is passed over and the
// older of the two one-shots is cut.
TEST(VoiceLimit, ANewSoundCutsTheOldestOneShotButNeverALoop) {
  AudioSystem audio(AudioMode::Silent, 3);
  VoiceHandle music = audio.play(clipOfSeconds(1.0), looping());
  VoiceHandle first = audio.play(clipOfSeconds(1.0), {});
  VoiceHandle second = audio.play(clipOfSeconds(1.0), {});
  VoiceHandle third = audio.play(clipOfSeconds(1.0), {});
  EXPECT_TRUE(audio.isPlaying(music));
  EXPECT_FALSE(audio.isPlaying(first));
  EXPECT_TRUE(audio.isPlaying(second));
  EXPECT_TRUE(audio.isPlaying(third));
}

TEST(VoiceLimit, WhenEveryVoiceLoopsANewSoundDoesNotPlay) {
  AudioSystem audio(AudioMode::Silent, 2);
  VoiceHandle a = audio.play(clipOfSeconds(1.0), looping());
  VoiceHandle b = audio.play(clipOfSeconds(1.0), looping());
  VoiceHandle c = audio.play(clipOfSeconds(1.0), {});
  // A refused sound gives a handle that tests false, and that handle can still be passed to
  // isPlaying.
  EXPECT_FALSE(c);
  EXPECT_FALSE(audio.isPlaying(c));
  EXPECT_TRUE(audio.isPlaying(a));
  EXPECT_TRUE(audio.isPlaying(b));
}

// Covers both a null pointer and a clip with no frames; looping does not make either of them play.
TEST(SilentAudio, NoClipOrAnEmptyClipPlaysNothing) {
  AudioSystem audio(AudioMode::Silent);
  auto empty = std::make_shared<AudioClip>("empty", 44100, 1, std::vector<int16_t>{});
  for (auto clip : {std::shared_ptr<AudioClip>{}, empty}) {
    VoiceHandle v = audio.play(clip, looping());
    EXPECT_FALSE(v);
    EXPECT_FALSE(audio.isPlaying(v));
  }
}

TEST(SilentAudio, RunningSilentIsAnnouncedInExactlyOneLine) {
  struct Case {
    const char* what;
    AudioMode mode;
    const char* racerAudio;
  } cases[] = {
      {"explicit silent mode", AudioMode::Silent, nullptr},
      {"RACER_AUDIO=off", AudioMode::Auto, "off"},
  };
  for (const Case& c : cases) {
    ScopedEnv env("RACER_AUDIO", c.racerAudio);
    testing::internal::CaptureStderr();
    // The system is a temporary, destroyed before the capture ends, so anything printed while it
    // shuts down counts towards the one line too.
    bool silent = AudioSystem(c.mode).silent();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(silent) << c.what;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.what << ": " << log;
    EXPECT_NE(log.find("running silent"), std::string::npos) << c.what << ": " << log;
  }
}

TEST(DefaultDevice, OpensQuietlyOrRunsSilentAfterOneLine) {
  // Which of the two happens depends on the machine; either way the audio libraries' own
  // complaints about a missing device stay off the terminal.
  ScopedEnv env("RACER_AUDIO", nullptr);
  // OpenAL Soft reads its log level from this variable, so a value set in the developer's shell
  // could add lines to the count.
  ScopedEnv logLevel("ALSOFT_LOGLEVEL", nullptr);
  testing::internal::CaptureStderr();
  bool silent = AudioSystem(AudioMode::Auto).silent();
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), silent ? 1 : 0) << log;
}

TEST(SilentAudio, TimesADeferredClipByItsLengthWithoutDecodingIt) {
  AudioSystem audio(AudioMode::Silent);
  int decodes = 0;
  // 500 frames at 1000 Hz last 0.5 s. The timing comes from these numbers alone, so the one-shot
  // ends and the loop goes on without the decoder ever being called.
  auto clip = AudioClip::deferred("music", 1000, 2, 500, [&] {
    ++decodes;
    return std::vector<int16_t>(1000);
  });
  VoiceHandle once = audio.play(clip, {});
  VoiceHandle loop = audio.play(clip, looping());
  runFor(audio, 0.45);
  EXPECT_TRUE(audio.isPlaying(once));
  runFor(audio, 0.1);
  EXPECT_FALSE(audio.isPlaying(once));
  runFor(audio, 2);
  EXPECT_TRUE(audio.isPlaying(loop));
  EXPECT_EQ(decodes, 0);
}
