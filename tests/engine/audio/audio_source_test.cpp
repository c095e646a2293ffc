// The playback clock of audio sources: play, loop, pitch, one-shots, stop, pause and the
// enabled rules, advanced by the world's Audio service in game time.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_test_support.h"
#include "engine/audio/register_audio_types.h"
#include "engine/core/scene_object.h"
#include "support/test_world.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// Holds one source in a world with frames of 0.01 s and an Audio service. The service moves the
// playback clock, so a test changes the source, runs frames and then reads the source again.
class AudioSourceClock : public ::testing::Test {
 protected:
  AudioSourceClock() : tw(0.01f) {
    register_audio_types();
    tw->add_service(std::make_unique<Audio>());
    source = &tw.make("speaker").add_component<AudioSource>();
  }
  TestWorld tw;
  AudioSource* source = nullptr;
  std::shared_ptr<AudioClip> one_second = testing::tone_clip(1.0);
};

TEST_F(AudioSourceClock, NonLoopingClipEndsAfterLengthOverPitch) {
  struct Case {
    float pitch;
    double ends_after;
  };
  // The end comes after length / pitch: a clip of 1 s takes 1 / 2 = 0.5 s at pitch 2 and 1 / 0.5 =
  // 2 s at pitch 0.5.
  for (const Case& c : {Case{1.0f, 1.0}, Case{2.0f, 0.5}, Case{0.5f, 2.0}}) {
    source->stop();
    source->pitch = c.pitch;
    source->set_clip(one_second);
    source->play();
    EXPECT_TRUE(source->playing());
    const double start = tw->time().time;
    // Looking two frames before and two frames after the expected end keeps the result independent
    // of how the end falls on a frame.
    tw.run_until(start + c.ends_after - 0.02);
    EXPECT_TRUE(source->playing()) << "pitch " << c.pitch;
    // time() is the position in the clip, not the time spent playing: at pitch 2, 0.48 s of game
    // time puts it at 0.96 s.
    EXPECT_NEAR(source->time(), (tw->time().time - start) * double(c.pitch), 1e-3) << "pitch " << c.pitch;
    tw.run_until(start + c.ends_after + 0.02);
    EXPECT_FALSE(source->playing()) << "pitch " << c.pitch;
    // A finished clip reads 0, not its length.
    EXPECT_EQ(source->time(), 0.0);
  }
}

TEST_F(AudioSourceClock, LoopingClipWrapsAndPlaysOn) {
  source->set_clip(one_second);
  source->loop = true;
  source->play();
  const double start = tw->time().time;
  tw.run_until(start + 2.25);
  EXPECT_TRUE(source->playing());
  // 2.25 s is two full rounds and a quarter, so the position wraps to about 0.25. The next check
  // allows one frame of overrun.
  EXPECT_NEAR(source->time(), std::fmod(tw->time().time - start, 1.0), 1e-4);
  EXPECT_NEAR(source->time(), 0.25, 0.011);
  // Looping off: it ends at the end of the current round.
  source->loop = false;
  // Looping was switched off during the third round, which still has to play to its end at 3.0 s;
  // hence one look at 2.9 and one at 3.05.
  tw.run_until(start + 2.9);
  EXPECT_TRUE(source->playing());
  tw.run_until(start + 3.05);
  EXPECT_FALSE(source->playing());
}

TEST_F(AudioSourceClock, TheClockFollowsGameTimeNotFrames) {
  source->set_clip(one_second);
  source->play();
  tw->time().time_scale = 0.5f;
  tw.frames(100);  // one second of frames, half a second of game time
  EXPECT_NEAR(source->time(), 0.5, 1e-3);
  // At scale 0 frames still run but game time stands, so the position must not move.
  tw->time().time_scale = 0.0f;
  tw.frames(10);
  EXPECT_NEAR(source->time(), 0.5, 1e-3);
}

TEST_F(AudioSourceClock, OneShotsOverlapAndDoNotCountAsPlaying) {
  auto short_clip = testing::tone_clip(0.3);
  source->play_once(short_clip);
  source->play_once(short_clip, 0.5f);
  // playing() speaks for the main clip alone, while speaking() is also true for one-shots.
  EXPECT_FALSE(source->playing());
  EXPECT_EQ(source->one_shots_playing(), 2);
  EXPECT_TRUE(source->speaking());
  source->set_clip(one_second);
  source->play();
  source->play_once(short_clip);  // over the main clip too
  EXPECT_TRUE(source->playing());
  EXPECT_EQ(source->one_shots_playing(), 3);
  source->play_once(nullptr);  // ignored
  EXPECT_EQ(source->one_shots_playing(), 3);
  // 0.35 s outlasts all three one-shots of 0.3 s but not the main clip, whose position the
  // one-shots have left alone.
  tw.run_for(0.35);
  EXPECT_EQ(source->one_shots_playing(), 0);
  EXPECT_TRUE(source->playing());
  EXPECT_NEAR(source->time(), 0.35, 0.011);
}

TEST_F(AudioSourceClock, StopEndsTheMainClipAndItsOneShots) {
  source->set_clip(one_second);
  source->play();
  source->play_once(one_second);
  source->play_once(one_second);
  tw.frames(5);
  // Takes effect within the call: no frame is run before the checks below.
  source->stop();
  EXPECT_FALSE(source->playing());
  EXPECT_EQ(source->one_shots_playing(), 0);
  EXPECT_FALSE(source->speaking());
  EXPECT_EQ(source->time(), 0.0);
}

TEST_F(AudioSourceClock, PauseHoldsThenPlayStartsFromTheBeginning) {
  source->set_clip(one_second);
  source->play();
  source->play_once(one_second);
  tw.run_for(0.4);
  source->pause();
  EXPECT_FALSE(source->playing());
  EXPECT_TRUE(source->paused());
  // Held one-shots are not counted as playing, but they are kept, as the play() further down
  // shows.
  EXPECT_EQ(source->one_shots_playing(), 0);
  const double held = source->time();
  tw.run_for(0.3);
  EXPECT_EQ(source->time(), held);
  source->play();
  EXPECT_TRUE(source->playing());
  // The main clip does not resume: play() after pause() starts it from 0, while the held one-shot
  // carries on.
  EXPECT_EQ(source->time(), 0.0);
  EXPECT_EQ(source->one_shots_playing(), 1);  // the held one-shot goes on from where it was
  // The one-shot had played 0.4 of its 1 s, so 0.6 s were left and 0.65 s finish it. The main
  // clip, restarted at 0, still has about 0.35 s to go.
  tw.run_for(0.65);
  EXPECT_EQ(source->one_shots_playing(), 0);
  EXPECT_TRUE(source->playing());
}

TEST_F(AudioSourceClock, ChangingTheClipStopsTheMainClipOnly) {
  auto other = testing::tone_clip(2.0);
  source->set_clip(one_second);
  source->play();
  source->play_once(other);
  source->set_clip(one_second);  // the same clip: nothing changes
  EXPECT_TRUE(source->playing());
  source->set_clip(other);
  EXPECT_FALSE(source->playing());
  // A one-shot keeps the clip it was started with, so a new main clip does not cut it off.
  EXPECT_EQ(source->one_shots_playing(), 1);
  source->set_clip(nullptr);
  source->play();  // no clip: nothing to play
  EXPECT_FALSE(source->playing());
}

TEST_F(AudioSourceClock, DisabledSourcesStopAndCannotPlay) {
  source->set_clip(one_second);
  source->play();
  source->play_once(one_second);
  // Disabling ends the one-shots as well as the main clip, with no frame in between.
  source->set_enabled(false);
  EXPECT_FALSE(source->playing());
  EXPECT_EQ(source->one_shots_playing(), 0);
  source->play();
  source->play();
  source->play_once(one_second);
  EXPECT_FALSE(source->playing());
  // Three refused calls give a single warning, so code that tries every frame does not flood the
  // log.
  EXPECT_EQ(tw.log.count("AudioSource on 'speaker' is disabled or on an inactive object: it cannot play"), 1);
  source->set_enabled(true);
  // An enabled source on an inactive object is refused too: both switches have to be on.
  source->object().set_active(false);
  source->play();
  EXPECT_FALSE(source->playing());
}

TEST_F(AudioSourceClock, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
  source->set_clip(one_second);
  source->play_on_awake = true;
  // The source was already active when the flag was set, so the object is switched off and on to
  // make it become enabled with the flag in force.
  source->object().set_active(false);
  source->object().set_active(true);
  EXPECT_TRUE(source->playing());
  source->set_enabled(false);
  source->set_enabled(true);
  EXPECT_TRUE(source->playing());
  AudioSource& quiet = tw.make("quiet").add_component<AudioSource>();  // off by default
  quiet.set_clip(one_second);
  quiet.set_enabled(false);
  quiet.set_enabled(true);
  EXPECT_FALSE(quiet.playing());
}

TEST_F(AudioSourceClock, FinishedAndDestroyedSourcesLeaveTheService) {
  Audio& audio = tw->service<Audio>();
  source->play_once(testing::tone_clip(0.05));
  AudioSource& doomed = tw.make("doomed").add_component<AudioSource>();
  doomed.set_clip(one_second);
  doomed.play();
  EXPECT_EQ(audio.tracked_sources(), 2);
  // Ten frames are 0.1 s, enough to finish the one-shot of 0.05 s. Only the source with the
  // one-second clip is still tracked.
  tw.frames(10);
  EXPECT_EQ(audio.tracked_sources(), 1);
  tw->destroy(doomed.object());
  // The count is read after a frame has run, which gives the service its turn to drop the
  // destroyed source.
  tw.frame();
  EXPECT_EQ(audio.tracked_sources(), 0);
}

TEST(AudioSourceWithoutService, WarnsOnceAndTheClockStands) {
  TestWorld tw;
  register_audio_types();
  auto& source = tw.make("speaker").add_component<AudioSource>();
  source.set_clip(testing::tone_clip(0.1));
  source.play();
  source.play();
  tw.frames(20);
  // With no service to move the clock the clip can never reach its end, so the source stays
  // playing at position 0. The two play() calls log one warning between them.
  EXPECT_TRUE(source.playing());
  EXPECT_EQ(source.time(), 0.0);
  EXPECT_EQ(tw.log.count("AudioSource on 'speaker' plays in a world without an Audio service: its clock will not "
                         "advance"),
            1);
}

TEST_F(AudioSourceClock, OutputLevelFollowsWhatIsSounding) {
  source->set_clip(testing::tone_clip(1.0, 0.5));
  EXPECT_EQ(source->output_level(), 0.0f);
  source->play();
  tw.run_for(0.2);
  const float full = source->output_level();
  // The level is the RMS of the tone, 0.5 divided by the square root of 2, or about 0.354.
  EXPECT_NEAR(full, 0.5f / std::sqrt(2.0f), 0.01f);
  source->volume = 0.5f;
  // No frame has run since the volume changed: the level is worked out from the current volume and
  // mute when it is asked for.
  EXPECT_NEAR(source->output_level(), full * 0.5f, 0.005f);
  source->mute = true;
  EXPECT_EQ(source->output_level(), 0.0f);
  EXPECT_FALSE(source->speaking());
  source->mute = false;
  source->set_clip(testing::silent_clip(1.0));
  source->play();
  // speaking() tells whether something is playing unmuted, not how loud it is: a silent clip
  // counts although its level is 0.
  EXPECT_TRUE(source->speaking());
  EXPECT_EQ(source->output_level(), 0.0f);
}

TEST(AudioSourceDistance, FallOffByMode) {
  AudioSource s;
  s.min_distance = 2;
  s.max_distance = 10;
  struct Case {
    AudioRolloff mode;
    float distance;
    float gain;
  };
  // Linear falls evenly from 1 at the minimum to 0 at the maximum: at 6 it is 1 - (6 - 2) / (10 -
  // 2) = 0.5. Logarithmic is minimum / distance, so 2 / 4 = 0.5 at 4, and beyond the maximum it
  // stays at 2 / 10 = 0.2 instead of reaching 0. Closer than the minimum both give 1.
  for (const Case& c : {Case{AudioRolloff::Linear, 0, 1}, Case{AudioRolloff::Linear, 2, 1},
                        Case{AudioRolloff::Linear, 6, 0.5f}, Case{AudioRolloff::Linear, 10, 0},
                        Case{AudioRolloff::Linear, 50, 0}, Case{AudioRolloff::Logarithmic, 1, 1},
                        Case{AudioRolloff::Logarithmic, 4, 0.5f}, Case{AudioRolloff::Logarithmic, 10, 0.2f},
                        Case{AudioRolloff::Logarithmic, 40, 0.2f}}) {
    s.rolloff_mode = c.mode;
    EXPECT_FLOAT_EQ(s.attenuation(c.distance), c.gain) << int(c.mode) << " at " << c.distance;
  }
  // A maximum below the minimum is read as equal to it: full volume, then nothing.
  s.rolloff_mode = AudioRolloff::Linear;
  s.max_distance = 1;
  EXPECT_EQ(s.attenuation(2), 1.0f);
  EXPECT_EQ(s.attenuation(2.5f), 0.0f);
}

}  // namespace
}  // namespace engine
