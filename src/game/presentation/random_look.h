#pragma once
// Eyes that come alive: two eye joints turn to random directions at random intervals, or
// follow a target within a maximum angle of where they started, and the head blinks at random
// intervals by ramping a blend shape closed and open again (optionally copied onto a second
// shape for split eyelids). The timing is decided in the physics step; the blink runs as a
// timed routine.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"
#include "engine/render/skinned_mesh.h"

namespace game {

class RandomLook final : public engine::Component {
  GAME_COMPONENT(RandomLook)

 public:
  static void describe(engine::TypeInfo<RandomLook>& t);

  std::vector<engine::Ref<engine::SceneObject>> eyeballJoints;  // entries 0 and 1: the two eyes
  engine::Ref<engine::SkinnedMesh> headMesh;  // whose blend shape blinks
  std::string blinkBlendShapeName;            // empty: no shape is searched for
  engine::Ref<engine::SceneObject> lookTarget;
  bool randomLook = true;
  bool eyesTrackTarget = false;
  bool randomBlink = true;
  float changeLookPeriod = 3.0f;    // seconds between random looks, each shifted by up to 1 s
  float randomLookMaxAngle = 20.0f; // degrees sideways and up or down [Limit: below 90]
  float eyeTrackMaxAngle = 10.0f;   // degrees from the start rotation while following
  float blinkPeriod = 3.0f;         // seconds between blinks, each shifted by up to 1 s
  float blinkSpeed = 0.7f;          // higher is faster: fewer ramp steps
  float blinkHoldTime = 0.03f;      // seconds closed
  float blinkClosedLimit = 1.0f;    // [0..1] weight of the closed eye / 100; never below blinkOpenLimit
  float blinkOpenLimit = 0.0f;      // [0..1]
  engine::Vec3 lookAngleOffset{0.0f, 0.0f, 0.0f};    // degrees, applied after aiming (rigs whose eye axes differ)
  engine::Vec3 eyesForwardVector{0.0f, 0.0f, 1.0f};  // world forward of "EyesCenter"
  int32_t blinkBSindex = -1;  // state: the blink shape; -1 while not found
  bool TwoBlinkShapes = false;
  int32_t OtherBlinkShape = 7;  // the second shape the blink weight is copied onto
  // State.
  float lastBlinkTime = 0.0f;
  float lastLookChangeTime = 0.0f;
  float blinkPeriodRandom = 0.0f;       // -1..1 s
  float lookChangePeriodRandom = 0.0f;  // -1..1 s
  bool blinking = false;                // a blink routine is running
  // Local rotations of the two joints 0.3 s after start; all zero until then.
  std::vector<engine::Quat> EyeballStartDirection{engine::Quat(0.0f, 0.0f, 0.0f, 0.0f), engine::Quat(0.0f, 0.0f, 0.0f, 0.0f)};
  engine::Ref<engine::SceneObject> RandomLookTarget;  // the created "RandomLookTarget"
  engine::Ref<engine::SceneObject> EyesCenterObject;  // the created "EyesCenter"
  engine::Ref<engine::SceneObject> randomLookTarget;  // the same object, as the point aimed at
  engine::RoutineHandle blinkBlendRoutine;
  engine::Ref<engine::SkinnedMesh> m;  // the mesh searched for the blink shape

  void StartRandomLook();
  void StartBlink();

 protected:
  void on_start() override;
  void on_physics_step() override;
  void on_frame() override;

 private:
  engine::SceneObject* joint(int index) const;
  void InitializeRandomLook();
  engine::Routine GetStartAngles();
  engine::Routine BlinkBlend();
  void find_blink_shape();
  void follow_target();
  void aim_eyes(const engine::Vec3& point);
  bool shape_valid(int32_t index) const;
  void set_blink_weight(float weight);
  float next_shift();

  bool warned_far_look_ = false;
};

}  // namespace game
