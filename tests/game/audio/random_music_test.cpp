// Layered music: the roll interval fixed before the first frame, chances 0 and 100, busy
// layers left alone, the fade-out and its interplay with StartMusic, and layers the scene
// left without clips.
#include "game/audio/random_music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/audio/audio.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_support.h"
#include "engine/core/scene_object.h"
#include "support/test_world.h"

using namespace engine;
using game::RandomMusic;

namespace {

constexpr const char* kMixer = R"({"groups": ["Music"], "snapshots": {"VolDown": {"Music": 0}, "VolUp": {"Music": 1}}})";

// A music object with four child layers. The raw pointers refer to components owned by the world
// in tw, so they must not outlive the rig.
struct MusicRig {
  testing_support::TestWorld tw;
  std::shared_ptr<AudioMixer> mixer;
  RandomMusic* music = nullptr;
  AudioSource* bed = nullptr;
  AudioSource* melody = nullptr;
  AudioSource* perc = nullptr;
  AudioSource* fx = nullptr;
  std::map<AudioSource*, uint64_t> last_serial;
  std::map<AudioSource*, int> starts;

  // The default frame of 0.25 s is exact in binary, so timers summed from it carry no rounding
  // error and tests can name the very frame of a roll.
  explicit MusicRig(float frame_time = 0.25f) : tw(frame_time) {
    tw->add_service(std::make_unique<Audio>());
    std::string error;
    mixer = AudioMixer::parse(kMixer, "music.mixer.json", error);
    SceneObject& root = tw.make("Music");
    auto layer = [&](const char* name) { return &tw.make(name, &root).add_component<AudioSource>(); };
    bed = layer("Bed");
    melody = layer("Melody");
    perc = layer("Perc");
    fx = layer("Fx");
    bed->loop = true;
    music = &root.add_component<RandomMusic>();
    music->bed = bed;
    music->melody = melody;
    music->perc = perc;
    music->fx = fx;
    music->volUp = snapshot("VolUp");
    music->volDown = snapshot("VolDown");
    // These clips are shorter than one default frame, so a layer is idle again by the next one.
    // Tests that need a busy layer put in longer clips.
    music->melodyArray = {engine::testing::silent_clip(0.1), engine::testing::silent_clip(0.1)};
    music->percArray = {engine::testing::silent_clip(0.1)};
    music->fxArray = {engine::testing::silent_clip(0.1)};
    bed->set_clip(engine::testing::silent_clip(10.0));
  }
  std::shared_ptr<AudioMixerSnapshot> snapshot(const char* name) {
    // The aliasing constructor points at the snapshot but shares ownership of the mixer, so the
    // mixer lives as long as any snapshot pointer made here.
    return std::shared_ptr<AudioMixerSnapshot>(mixer, mixer->find_snapshot(name));
  }
  // One frame, counting the clips each layer started in it.
  void frame() {
    tw.frame();
    for (AudioSource* s : {melody, perc, fx}) {
      const auto& voice = s->main_voice();
      // A new serial means a new voice, even when the same clip plays again. At most one start per
      // layer is counted in a frame, and the bed is not counted.
      if (voice && voice->serial != last_serial[s]) {
        ++starts[s];
        last_serial[s] = voice->serial;
      }
    }
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
};

TEST(RandomMusic, TheRollIntervalIsFixedOnceBeforeTheFirstFrame) {
  struct Case {
    int32_t bpm, beats, bars;
    float expected;
  };
  const float kInf = std::numeric_limits<float>::infinity();
  // The interval is beats times bars times 60 / bpm: 4 * 2 * 60 / 95 = 5.0526 s. A bpm of 0 gives
  // infinity, which the timer can never pass.
  for (const Case& c : {Case{95, 4, 2, 5.0526314f}, Case{120, 4, 1, 2.0f}, Case{60, 3, 2, 6.0f}, Case{0, 4, 2, kInf}}) {
    MusicRig r;
    r.music->bpm = c.bpm;
    r.music->beatsPerBar = c.beats;
    r.music->barsPerTrigger = c.bars;
    r.frame();
    EXPECT_FLOAT_EQ(r.music->triggerTime, c.expected) << c.bpm;
    r.music->bpm = 240;  // later changes do nothing
    r.frames(3);
    EXPECT_FLOAT_EQ(r.music->triggerTime, c.expected) << c.bpm;
  }
}

TEST(RandomMusic, PlayOnAwakeStartsTheBedAndTheFirstRollComesWhenTheTimerPassesTheInterval) {
  MusicRig r;  // 0.25 s frames: the timer counts in exact quarters
  r.music->playOnAwake = true;
  r.music->melodyChance = 100;
  r.frame();
  EXPECT_TRUE(r.music->musicPlaying);
  EXPECT_TRUE(r.bed->playing());
  EXPECT_EQ(r.mixer->active_snapshot(), r.mixer->find_snapshot("VolUp"));
  // With the frame above this makes 20 frames of 0.25 s.
  r.frames(19);  // 5.0 s: not yet past 5.05
  EXPECT_EQ(r.starts[r.melody], 0);
  EXPECT_FLOAT_EQ(r.music->timer, 5.0f);
  r.frame();  // 5.25 s: the roll, and the overshoot is dropped
  EXPECT_EQ(r.starts[r.melody], 1);
  EXPECT_EQ(r.music->timer, 0.0f);
  // Because the timer restarted from 0, 20 frames bring it to 5.0 again and the 21st rolls. Had
  // the overshoot of about 0.2 s been kept, the roll would come one frame early and the next check
  // would fail.
  r.frames(20);
  EXPECT_EQ(r.starts[r.melody], 1);
  r.frame();
  EXPECT_EQ(r.starts[r.melody], 2);
}

TEST(RandomMusic, ChanceHundredStartsAtEveryIdleRollAndZeroNever) {
  MusicRig r;
  r.music->bpm = 200;  // 0.3 s: a roll every second frame, after the 0.1 s clips have ended
  r.music->beatsPerBar = 1;
  r.music->barsPerTrigger = 1;
  r.music->melodyChance = 100;
  r.music->percChance = 0;
  r.music->fxChance = 100;
  r.music->StartMusic();
  // The timer reads 0.25 after one frame and 0.5 after two, which passes 0.3 and resets it. So 20
  // frames hold 10 rolls.
  r.frames(20);
  EXPECT_EQ(r.starts[r.melody], 10);
  EXPECT_EQ(r.starts[r.perc], 0);
  EXPECT_EQ(r.starts[r.fx], 10);
  const auto& clip = r.melody->clip();
  // The pick between the two clips is random, so either one is accepted.
  EXPECT_TRUE(clip == r.music->melodyArray[0] || clip == r.music->melodyArray[1]);
}

TEST(RandomMusic, ALayerStillPlayingIsLeftAloneAndNothingIsQueued) {
  MusicRig r;
  r.music->bpm = 200;
  r.music->beatsPerBar = 1;
  r.music->barsPerTrigger = 1;
  r.music->melodyChance = 100;
  r.music->melodyArray = {engine::testing::silent_clip(2.1)};  // outlasts seven rolls
  r.music->StartMusic();
  r.frames(16);  // rolls at 0.5, 1.0, ..., 4.0 s
  EXPECT_EQ(r.starts[r.melody], 2);  // at 0.5 s, and at the first roll after it ended (3.0 s)
  // The clip from 0.5 s ends at 2.6 s and the next roll is at 3.0 s, so at 4.0 s the new one is
  // 1.0 s in. A queued start would have begun sooner and show a larger time.
  EXPECT_NEAR(r.melody->time(), 1.0, 1e-6);
}

TEST(RandomMusic, StopFadesOutThenStopsEveryLayerAndStartDuringTheFadeDoesNothing) {
  MusicRig r;
  r.music->fadeOutDuration = 1.0f;
  r.music->StartMusic();
  r.frame();
  // Replaces the 0.1 s clip so that the melody is still sounding when the fade ends; otherwise its
  // silence would prove nothing about the stop.
  r.melody->set_clip(engine::testing::silent_clip(10.0));
  r.melody->play();
  r.music->StopMusic();
  EXPECT_EQ(r.mixer->active_snapshot(), r.mixer->find_snapshot("VolDown"));
  r.frame();
  r.music->StartMusic();  // still playing: ignored, the fade goes on
  EXPECT_EQ(r.mixer->active_snapshot(), r.mixer->find_snapshot("VolDown"));
  r.frames(2);  // 0.75 s into the fade
  EXPECT_TRUE(r.music->musicPlaying);
  EXPECT_TRUE(r.bed->playing());
  // The fourth frame since StopMusic completes the 1.0 s fade, and the layers stop in that same
  // frame.
  r.frame();
  EXPECT_FALSE(r.music->musicPlaying);
  EXPECT_FALSE(r.bed->playing());
  EXPECT_FALSE(r.melody->playing());
  r.music->StartMusic();  // and afterwards it starts again
  EXPECT_TRUE(r.music->musicPlaying);
  EXPECT_TRUE(r.bed->playing());
  EXPECT_EQ(r.mixer->active_snapshot(), r.mixer->find_snapshot("VolUp"));
}

TEST(RandomMusic, StartCancelsAStopThatWasPendingWhileTheMusicWasOff) {
  MusicRig r;
  r.music->fadeOutDuration = 0.5f;
  r.frame();
  // Unlike in the test above, musicPlaying is false here, so StartMusic is not ignored and can
  // drop the pending stop.
  r.music->StopMusic();  // no test of musicPlaying: a fade and a pending stop
  r.music->StartMusic();
  // These 2.0 s run well past the 0.5 s fade, so a stop that was still pending would have silenced
  // the bed by now.
  r.frames(8);
  EXPECT_TRUE(r.music->musicPlaying);
  EXPECT_TRUE(r.bed->playing());
}

TEST(RandomMusic, ALayerWithoutClipsOrSourceStaysSilentWithOneMessageAndTheOthersPlay) {
  MusicRig r;
  r.music->bpm = 200;
  r.music->beatsPerBar = 1;
  r.music->barsPerTrigger = 1;
  r.music->melodyChance = 100;
  r.music->percChance = 100;
  r.music->fxChance = 100;
  // Two different gaps: perc keeps its source but has no clips, while fx has clips but no source.
  r.music->percArray.clear();
  r.music->fx = nullptr;
  r.music->StartMusic();
  r.frames(8);
  EXPECT_EQ(r.starts[r.melody], 4);
  EXPECT_EQ(r.starts[r.perc], 0);
  // Four rolls at chance 100 reached the silent layers, yet the message appears once.
  EXPECT_EQ(r.tw.log.count("RandomMusic on 'Music': the perc layer has no clips in its list; it stays silent"), 1);
  EXPECT_EQ(r.tw.log.count("RandomMusic on 'Music': the fx layer has no audio source; it stays silent"), 1);
}

}  // namespace
