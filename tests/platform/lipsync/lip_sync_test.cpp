// Lip-sync: the mouth follows the loudness of the voice source, through a blend shape and a
// jaw joint, opens faster than it closes, and shuts when the voice stops or is silent.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_support.h"
#include "engine/math/quat.h"
#include "engine/render/skinned_mesh.h"
#include "platform/lipsync/lip_sync.h"
#include "support/test_world.h"

namespace {

using namespace engine;

struct Face {
  testing_support::TestWorld tw;
  AudioSource* voice = nullptr;
  SkinnedMesh* mesh = nullptr;
  Transform* jaw = nullptr;
  platform::LipSync* sync = nullptr;
  Face() {
    tw->add_service(std::make_unique<Audio>());
    SceneObject& head = tw.make("Head");
    voice = &head.add_component<AudioSource>();
    mesh = &head.add_component<SkinnedMesh>();
    mesh->set_blend_shapes({"blink", "mouthOpen"});
    jaw = &tw.make("Jaw", &head).transform();
    sync = &head.add_component<platform::LipSync>();
    sync->mouthMesh = mesh;
    sync->blendShapeName = "mouthOpen";
    sync->jaw = jaw;
  }
  float weight() const { return mesh->blend_shape_weight(1); }
  float jaw_angle() const { return engine::angle(jaw->local_rotation(), quat_identity()); }
};

TEST(LipSync, OpensTheMouthWithTheVoiceAndShutsItAfter) {
  Face f;
  f.tw.frames(2);
  EXPECT_FLOAT_EQ(f.weight(), 0.0f);
  f.voice->set_clip(engine::testing::tone_clip(1.0, 0.5));
  f.voice->play();
  f.tw.frames(10);
  // A tone of amplitude 0.5 has a level of about 0.35; times the gain of 4, the mouth is wide open.
  EXPECT_FLOAT_EQ(f.sync->openness(), 1.0f);
  EXPECT_FLOAT_EQ(f.weight(), 100.0f);
  EXPECT_NEAR(f.jaw_angle(), 20.0f, 0.01f);
  EXPECT_FLOAT_EQ(f.mesh->blend_shape_weight(0), 0.0f);  // only the named shape moves

  f.voice->stop();
  f.tw.frame();
  EXPECT_NEAR(f.sync->openness(), 1.0f - 8.0f / 60.0f, 1e-4f);  // closing is slower than opening
  f.tw.frames(10);
  EXPECT_FLOAT_EQ(f.sync->openness(), 0.0f);
  EXPECT_NEAR(f.jaw_angle(), 0.0f, 0.01f);
}

TEST(LipSync, FollowsTheLevelAndStaysShutForSilence) {
  struct Case {
    double amplitude;
    float gain;
    float open;
  };
  for (const Case c : {Case{0.0, 4.0f, 0.0f}, Case{0.1, 4.0f, 0.4f * 0.70710678f}, Case{0.5, 0.0f, 0.0f}}) {
    SCOPED_TRACE(c.amplitude);
    Face f;
    f.sync->gain = c.gain;
    f.voice->set_clip(engine::testing::tone_clip(2.0, c.amplitude));
    f.voice->play();
    f.tw.frames(30);
    EXPECT_NEAR(f.sync->openness(), c.open, 0.02f);
  }
}

TEST(LipSync, AMissingBlendShapeIsReportedOnceAndTheJawStillMoves) {
  Face f;
  f.sync->blendShapeName = "smile";
  f.voice->set_clip(engine::testing::tone_clip(1.0, 0.5));
  f.voice->play();
  f.tw.frames(10);
  EXPECT_EQ(f.tw.log.count_level(LogLevel::Error), 1);
  EXPECT_GT(f.jaw_angle(), 19.0f);
}

}  // namespace
