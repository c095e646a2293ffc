// Real mixing through OpenAL Soft's loopback device: no sound card, the mix is rendered on
// request and measured.
#include "engine/audio/audio_device.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_support.h"
#include "engine/audio/register_audio_types.h"
#include "engine/core/scene_object.h"
#include "engine/math/quat.h"
#include "support/test_world.h"

namespace engine {
namespace {

using testing_support::TestWorld;

constexpr int kRate = 44100;

struct Levels {
  float left = 0, right = 0;
  // The root of the mean of both squares, so equal channels give back their own level: 0.2 and 0.2
  // make 0.2.
  float both() const { return std::sqrt((left * left + right * right) / 2); }
};

class LoopbackMix : public ::testing::Test {
 protected:
  // The set-up is done here and not in a constructor because GTEST_SKIP in SetUp keeps the test
  // body from running. Without that, a machine lacking a loopback device would go on with a device
  // that never opened.
  void SetUp() override {
    register_audio_types();
    audio = &tw->add_service(std::make_unique<Audio>());
    std::string error;
    if (!audio->open_loopback(kRate, error)) GTEST_SKIP() << "no loopback device: " << error;
    ears = &tw.make("ears").add_component<AudioListener>();
  }
  // Returns a source with the tone installed but not started, so each test decides in which frame
  // it begins.
  AudioSource& speaker(const std::string& name) {
    auto& s = tw.make(name).add_component<AudioSource>();
    s.set_clip(tone);
    return s;
  }
  // Runs a frame, lets the device's gain ramps settle, then measures a tenth of a second.
  Levels measure() {
    // The frame comes first because it carries the sources' state to the device. The 2048 sample
    // frames rendered next, about 46 ms, are thrown away.
    tw.frame();
    audio->render(2048);
    // 4410 sample frames of interleaved stereo, left at even places and right at odd ones. A 440
    // Hz tone fits 44 whole cycles into them, so the level doesn't depend on where in a cycle the
    // measurement starts.
    const std::vector<float> mix = audio->render(kRate / 10);
    double l = 0, r = 0;
    for (size_t i = 0; i + 1 < mix.size(); i += 2) {
      l += double(mix[i]) * double(mix[i]);
      r += double(mix[i + 1]) * double(mix[i + 1]);
    }
    const double n = double(mix.size() / 2);
    return {float(std::sqrt(l / n)), float(std::sqrt(r / n))};
  }

  TestWorld tw;
  Audio* audio = nullptr;
  AudioListener* ears = nullptr;
  // Each measurement uses up 6458 sample frames, about 0.15 s, so three seconds of tone last for
  // some twenty of them. A test that measures for longer would run into the silence at the end.
  std::shared_ptr<AudioClip> tone = std::make_shared<AudioClip>(
      "tone", kRate, 1, testing::tone_samples(3.0, 440, 0.5, kRate));
};

TEST_F(LoopbackMix, SourcesAreMixedAtTheirVolume) {
  EXPECT_EQ(measure().both(), 0.0f);
  AudioSource& a = speaker("a");
  a.play();
  const Levels one = measure();
  EXPECT_GT(one.both(), 0.1f);
  EXPECT_NEAR(one.left, one.right, 1e-3f);  // flat: centred
  a.volume = 0.5f;
  // Levels are compared as ratios with an earlier measurement, so the device's own overall gain
  // cancels out.
  EXPECT_NEAR(measure().both() / one.both(), 0.5f, 0.02f);
  // A second source started with the first sounds in phase with it: twice the level.
  a.volume = 1.0f;
  // The first source is started again so that both begin in the same frame. Had it kept its lead,
  // the two waves would be out of step and their sum less than double.
  a.play();
  speaker("b").play();
  EXPECT_NEAR(measure().both() / one.both(), 2.0f, 0.05f);
  // Restarting the first source must not leave its old voice behind: two sources, two voices.
  EXPECT_EQ(audio->device()->voice_count(), 2);
}

TEST_F(LoopbackMix, StopPauseAndPlayReachTheDevice) {
  AudioSource& a = speaker("a");
  a.play();
  // play_once adds a second voice on the same source. Pause and stop must reach this one as well
  // as the main voice.
  a.play_once(tone, 0.5f);
  const float playing = measure().both();
  EXPECT_GT(playing, 0.1f);
  EXPECT_EQ(audio->device()->voice_count(), 2);
  a.pause();
  EXPECT_LT(measure().both(), 1e-4f);
  a.play();
  EXPECT_GT(measure().both(), 0.1f);
  a.stop();
  EXPECT_LT(measure().both(), 1e-4f);
  // A paused source may keep its voices, but stop has to hand them back to the device.
  EXPECT_EQ(audio->device()->voice_count(), 0);
}

TEST_F(LoopbackMix, ThreeDimensionalSourcesArePannedAndFadeWithDistance) {
  AudioSource& a = speaker("a");
  a.spatial_blend = 1;
  a.rolloff_mode = AudioRolloff::Linear;
  // The linear fall-off goes from full at 1 m to nothing at 21 m, so the gain at distance d is 1 -
  // (d - 1) / 20.
  a.min_distance = 1;
  a.max_distance = 21;
  a.transform().set_position({3, 0, 0});  // to the right of a listener looking along +z
  a.play();
  const Levels right = measure();
  EXPECT_GT(right.right, 2 * right.left);
  ears->transform().set_rotation(angle_axis(180, {0, 1, 0}));  // turned round: now on the left
  const Levels left = measure();
  EXPECT_GT(left.left, 2 * left.right);
  a.transform().set_position({11, 0, 0});  // half way through the fall-off
  // At 11 m the gain is 0.5. The level it is divided by was taken at 3 m, where the gain is 1 - 2
  // / 20 = 0.9, so the ratio is about 0.556. The direction is the same in both, so panning cancels
  // out.
  EXPECT_NEAR(measure().both() / left.both(), 0.5f / (1.0f - 2.0f / 20.0f), 0.03f);
  a.transform().set_position({30, 0, 0});  // beyond the maximum distance
  EXPECT_LT(measure().both(), 1e-4f);
}

TEST_F(LoopbackMix, ThePlayersVolumesScaleWhatIsHeardByKindAndLeaveTheGameLogicAlone) {
  std::string error;
  // The snapshot names no group, which leaves both at full volume, so any change in level below
  // comes from set_volumes.
  const auto mixer = AudioMixer::parse(R"({"groups": ["Music", "Voice"], "snapshots": {"Mix": {}}})", "test.mixer.json", error);
  ASSERT_TRUE(mixer) << error;
  AudioSource& music = speaker("music");
  // This shared_ptr points at the group but shares ownership of the mixer, so the mixer lives at
  // least as long as the source's output.
  music.output = std::shared_ptr<AudioMixerGroup>(mixer, mixer->find_group("Music"));
  music.play();
  const float full = measure().both();
  ASSERT_GT(full, 0.1f);
  // The order is overall volume, music, then effects. With effects off and half the level still
  // heard, the source must have been sorted as music by its mixer group.
  audio->set_volumes({1, 0.5f, 0, 1});  // music at half, effects off
  EXPECT_NEAR(measure().both() / full, 0.5f, 0.02f);
  // gain() leaves out the player's volumes, so game code that reads it behaves the same at any
  // setting.
  EXPECT_FLOAT_EQ(music.gain(), 1.0f) << "the game's own mix is untouched";
  audio->set_volumes({0.5f, 1, 1, 1});
  EXPECT_NEAR(measure().both() / full, 0.5f, 0.02f);
  AudioSource& effect = speaker("effect");  // no mixer group: an effect
  audio->set_volumes({1, 0, 1, 1});
  effect.play();
  // The music is restarted along with the effect, so it would add up in phase if it were let
  // through: the ratio would be near 2 and not 1.
  music.play();
  EXPECT_NEAR(measure().both() / full, 1.0f, 0.03f) << "only the effect is heard";
  audio->set_volumes({2, -1, 1, 1});  // out of range: clamped
  EXPECT_EQ(audio->volumes(), (AudioVolumes{1, 0, 1, 1}));
}

TEST_F(LoopbackMix, DestroyedSourcesFallSilentTheSameFrame) {
  AudioSource& a = speaker("a");
  a.play();
  EXPECT_GT(measure().both(), 0.1f);
  // The measurement that follows runs one frame, and that must be enough to silence the voice,
  // free it and drop the source from the tracked list.
  tw->destroy(a.object());
  EXPECT_LT(measure().both(), 1e-4f);
  EXPECT_EQ(audio->device()->voice_count(), 0);
  EXPECT_EQ(audio->tracked_sources(), 0);
}

TEST(AudioDevice, LoopbackNeedsASampleRate) {
  std::string error;
  // A rate of 0 is refused with an error text before any mixing is asked for, and no device is
  // returned.
  EXPECT_FALSE(AudioDevice::open_loopback(0, error));
  EXPECT_EQ(error, "a loopback device needs a sample rate above 0, not 0");
}

}  // namespace
}  // namespace engine
