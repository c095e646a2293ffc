// The level's walls heard through OpenAL Soft's loopback device: a wall between a source and
// the listener makes it quieter and duller, eased in over a few frames; the room around the
// listener sets the reverb.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/audio/audio.h"
#include "engine/audio/audio_acoustics.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/register_audio_types.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "support/test_world.h"

namespace engine {
namespace {

using testing_support::TestWorld;

constexpr int kRate = 44100;

// White noise: its highs are what a wall takes first.
std::shared_ptr<AudioClip> noise_clip(double seconds) {
  std::vector<int16_t> samples(size_t(seconds * kRate));
  uint32_t x = 12345;
  for (int16_t& s : samples) {
    x = x * 1664525u + 1013904223u;
    s = int16_t(int32_t(x >> 16) - 32768) / 4;
  }
  return std::make_shared<AudioClip>("noise", kRate, 1, std::move(samples));
}

struct Heard {
  double level = 0;       // root mean square of the mix
  double brightness = 0;  // of its sample-to-sample change, relative to the level: the highs' share
};

class WallsHeard : public ::testing::Test {
 protected:
  void SetUp() override {
    register_audio_types();
    physics = &Physics::install(tw.world());
    audio = &tw->add_service(std::make_unique<Audio>());
    std::string error;
    if (!audio->open_loopback(kRate, error)) GTEST_SKIP() << "no loopback device: " << error;
    if (!audio->device()->has_effects()) GTEST_SKIP() << "OpenAL Soft has no effects extension here";
    SceneObject& ears = tw.make("ears");
    ears.transform().set_position({0, 1.7f, 0});
    ears.add_component<AudioListener>();
    speaker = &tw.make("speaker").add_component<AudioSource>();
    speaker->transform().set_position({0, 1.7f, 8});
    speaker->set_clip(noise_clip(4.0));
    speaker->loop = true;
    speaker->spatial_blend = 1;
    speaker->max_distance = 50;
    speaker->play();
  }
  BoxCollider& box(glm::vec3 centre, glm::vec3 size) {
    SceneObject& o = tw.make("wall");
    o.transform().set_position(centre);
    auto& c = o.add_component<BoxCollider>();
    c.set_size(size);
    return c;
  }
  Heard listen() {
    tw.frames(30);  // the muffle and the room have eased in
    audio->render(4096);
    const std::vector<float> mix = audio->render(kRate / 5);
    double sum = 0, change = 0;
    for (size_t i = 0; i < mix.size(); ++i) {
      const double now = double(mix[i]), before = i >= 2 ? double(mix[i - 2]) : now;  // interleaved: the same channel
      sum += now * now;
      change += (now - before) * (now - before);
    }
    Heard h;
    h.level = std::sqrt(sum / double(mix.size()));
    h.brightness = h.level > 0 ? std::sqrt(change / double(mix.size())) / h.level : 0;
    return h;
  }

  TestWorld tw;
  Physics* physics = nullptr;
  Audio* audio = nullptr;
  AudioSource* speaker = nullptr;
};

TEST_F(WallsHeard, AWallBetweenMakesASourceQuieterAndDuller) {
  box({0, 1.7f, 12}, {6, 4, 0.5f});  // behind the source: changes nothing
  const Heard clear = listen();
  EXPECT_EQ(audio->occlusion(*speaker), 0.0f);
  ASSERT_GT(clear.level, 0.01);

  BoxCollider& wall = box({0, 1.7f, 4}, {6, 4, 0.5f});
  tw.frame();
  // Eased: the first frames after the wall came are between clear and muffled.
  tw.frames(4);
  const float easing = audio->occlusion(*speaker);
  EXPECT_GT(easing, 0.0f);
  EXPECT_LT(easing, 1.0f);
  const Heard muffled = listen();
  EXPECT_FLOAT_EQ(audio->occlusion(*speaker), 1.0f);
  EXPECT_LT(muffled.level, 0.7 * clear.level);
  EXPECT_LT(muffled.brightness, 0.8 * clear.brightness);

  wall.set_enabled(false);  // the wall gone: clear again
  const Heard again = listen();
  EXPECT_EQ(audio->occlusion(*speaker), 0.0f);
  EXPECT_NEAR(again.level / clear.level, 1.0, 0.1);
}

TEST_F(WallsHeard, ASourceThatStartsBehindAWallIsMuffledFromItsFirstFrame) {
  box({0, 1.7f, 4}, {6, 4, 0.5f});
  AudioSource& late = tw.make("late").add_component<AudioSource>();
  late.transform().set_position({0, 1.7f, 8});
  late.spatial_blend = 1;
  late.play_once(noise_clip(0.5));
  tw.frame();
  EXPECT_FLOAT_EQ(audio->occlusion(late), 1.0f);
}

TEST_F(WallsHeard, FlatSourcesAndSourcesOutOfRangeAreNotMuffled) {
  box({0, 1.7f, 4}, {6, 4, 0.5f});
  speaker->spatial_blend = 0;  // music, voice-over: heard in the head, not from behind the wall
  listen();
  EXPECT_EQ(audio->occlusion(*speaker), 0.0f);
  speaker->spatial_blend = 1;
  speaker->max_distance = 5;  // silent at 8 m: no ray spent on it
  listen();
  EXPECT_EQ(audio->occlusion(*speaker), 0.0f);
}

TEST_F(WallsHeard, TheRoomAroundTheListenerSetsTheReverb) {
  auto walls = [&](float half, float height) {
    std::vector<BoxCollider*> made{&box({-half - 0.5f, height / 2, 0}, {1, height, 2 * half}),
                                   &box({half + 0.5f, height / 2, 0}, {1, height, 2 * half}),
                                   &box({0, height / 2, -half - 0.5f}, {2 * half, height, 1}),
                                   &box({0, height / 2, half + 0.5f}, {2 * half, height, 1}),
                                   &box({0, -0.5f, 0}, {2 * half + 2, 1, 2 * half + 2})};
    return made;
  };
  tw.frames(2);
  EXPECT_EQ(audio->room().gain, 0.0f);  // nothing around: dry
  auto small = walls(2, 3);
  tw.frames(120);
  const AudioDevice::RoomReverb small_room = audio->room();
  EXPECT_GT(small_room.gain, 0.0f);
  for (BoxCollider* c : small) c->set_enabled(false);
  walls(15, 8);
  tw.frames(20);
  const float changing = audio->room().decay;
  tw.frames(180);
  const AudioDevice::RoomReverb large_room = audio->room();
  EXPECT_GT(large_room.decay, 2 * small_room.decay);
  EXPECT_GT(large_room.density, small_room.density);
  EXPECT_GT(changing, small_room.decay);  // on its way there, not at once
  EXPECT_LT(changing, large_room.decay);
}

}  // namespace
}  // namespace engine
