// The drag-to-turn viewer: the turn while dragging, the drift after release and its end, a
// new press taking over, the zoom limits with the holder gliding and rising, and the cursor.
#include "game/camera/orbit_camera.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/math/quat.h"
#include "engine/math/scalar.h"
#include "support/test_world.h"

using namespace engine;
using game::S_CameraController;

namespace {

struct ViewerRig {
  testing_support::TestWorld tw{0.02f};
  Input& input = Input::install(tw.world());
  TestInputSource& pointer = input.set_source(std::make_unique<TestInputSource>());
  SceneObject& character = tw.make("Character");
  SceneObject& holder = tw.make("Camera Holder");
  S_CameraController* viewer = nullptr;
  ViewerRig() {
    holder.transform().set_local_position({0.0f, 1.128f, 3.0f});
    viewer = &tw.make("Viewer").add_component<S_CameraController>();
    viewer->character = &character;
    viewer->cameraHolder = &holder;
  }
  float yaw() const { return delta_angle(0.0f, euler_angles(character.transform().rotation()).y); }
};

TEST(S_CameraController, ADragTurnsTheCharacterAndItDriftsOnEverSlowerUntilItStops) {
  ViewerRig r;
  r.tw.frame();
  r.pointer.mouse_down(0);
  for (int i = 0; i < 5; ++i) {
    r.pointer.move_pointer({-10.0f, 0.0f});  // "Mouse X" -1: +3 degrees a frame
    r.tw.frame();
  }
  EXPECT_NEAR(r.yaw(), 15.0f, 1e-3f);
  EXPECT_FLOAT_EQ(r.viewer->lastRotateHorizontal, 3.0f);
  EXPECT_FALSE(r.input.cursor_visible());
  r.pointer.mouse_up(0);
  std::vector<float> steps;
  float before = r.yaw();
  for (int i = 0; i < 5; ++i) {
    r.tw.frame();
    steps.push_back(r.yaw() - before);
    before = r.yaw();
  }
  EXPECT_NEAR(steps[0], 3.0f, 1e-3f);  // the last turn once more, then decaying by 0.02 * 9 a frame
  for (size_t i = 1; i < steps.size(); ++i) {
    EXPECT_GT(steps[i], 0.0f);
    EXPECT_NEAR(steps[i], steps[i - 1] * 0.82f, 1e-3f);
  }
  EXPECT_TRUE(r.input.cursor_visible());
  EXPECT_EQ(r.input.cursor_lock(), CursorLock::None);
  // Decayed to practically nothing (below 8 times the smallest float), the turn stops.
  r.tw.frames(600);
  EXPECT_TRUE(approx_zero(r.viewer->lastRotateHorizontal));
  const Quat settled = r.character.transform().rotation();
  r.tw.frames(10);
  EXPECT_EQ(r.character.transform().rotation(), settled);
}

TEST(S_CameraController, ANewPressStopsTheDriftAtOnceAndTakesOver) {
  ViewerRig r;
  r.tw.frame();
  r.pointer.mouse_down(0);
  r.pointer.move_pointer({20.0f, 0.0f});
  r.tw.frame();
  r.pointer.mouse_up(0);
  r.tw.frames(3);
  r.pointer.mouse_down(0);  // held still: no turn at all
  r.tw.frame();
  const float held = r.yaw();
  r.tw.frames(3);
  EXPECT_EQ(r.yaw(), held);
  EXPECT_EQ(r.viewer->lastRotateHorizontal, 0.0f);
  r.pointer.mouse_up(0);
  r.tw.frames(3);
  EXPECT_EQ(r.yaw(), held);  // nothing left to drift
}

TEST(S_CameraController, ZoomHoldsAtItsLimitsWhileTheHolderGlidesAndRises) {
  struct Case {
    std::vector<float> scrolls;  // notches, one frame each; a notch is 0.1 of "Mouse ScrollWheel"
    float zoom, height;
  };
  const Case cases[] = {
      {{500.0f}, 0.5f, 1.63f},            // far past the near limit
      {{-500.0f}, 3.0f, 1.128f},          // far past the far limit
      {{10.0f, -15.0f}, 2.5f, 1.2284f},   // 2 - 1 + 1.5; a fifth of the way up from 1.128
  };
  for (const Case& c : cases) {
    ViewerRig r;
    r.holder.transform().set_local_position({0.25f, 1.128f, 2.0f});
    r.viewer->zoomSpeed = 1.0f;
    r.tw.frame();  // currentZoom taken from the holder's z
    for (float notches : c.scrolls) {
      r.pointer.scroll(notches);
      r.tw.frame();
    }
    EXPECT_FLOAT_EQ(r.viewer->currentZoom, c.zoom) << c.zoom;
    r.tw.run_for(0.1);  // part of the way only, a third of the smoothing time on
    EXPECT_GT(std::abs(r.holder.transform().local_position().z - c.zoom), 0.05f) << c.zoom;
    r.tw.run_for(2.0);
    const Vec3 p = r.holder.transform().local_position();
    EXPECT_NEAR(p.z, c.zoom, 1e-3f) << c.zoom;
    EXPECT_NEAR(p.y, c.height, 1e-3f) << c.zoom;
    EXPECT_EQ(p.x, 0.25f);
  }
}

TEST(S_CameraController, EitherButtonHidesAndLocksTheCursorAndNoReferencesTurnNothing) {
  ViewerRig r;
  r.viewer->character = nullptr;
  r.viewer->cameraHolder = nullptr;
  r.input.set_cursor_visible(false);
  r.tw.frame();  // shown before the first frame, and again with no button held
  EXPECT_TRUE(r.input.cursor_visible());
  r.pointer.mouse_down(1);
  r.tw.frame();
  EXPECT_FALSE(r.input.cursor_visible());
  EXPECT_EQ(r.input.cursor_lock(), CursorLock::Locked);
  r.pointer.mouse_up(1);
  r.pointer.mouse_down(0);
  r.pointer.move_pointer({30.0f, 0.0f});
  r.pointer.scroll(3.0f);
  r.tw.frame();
  EXPECT_FLOAT_EQ(r.viewer->lastRotateHorizontal, -9.0f);
  EXPECT_FLOAT_EQ(r.viewer->currentZoom, 0.5f);  // 0 from no holder, clamped up
  EXPECT_EQ(r.character.transform().rotation(), quat_identity());
}

}  // namespace
