/*
 * Turns a pair of eye joints and drives a blink blend shape. The start hook settles on random
 * looks, target following or neither, and starts a routine that records the rest rotations of the
 * eyes. The physics step then compares two timers with the game time to start blinks and new
 * looks, or follows the target. Both eye modes go through aim_eyes, which turns joint 0 and copies
 * the result to joint 1. A blink is a routine that spans several waits, with the blinking flag
 * turning further requests away while it runs.
 */
#include "game/presentation/random_look.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/quat.h"
#include "engine/math/scalar.h"
#include "engine/math/vector.h"
#include "game/common/read_only_field.h"
#include "game/presentation/blink_ramp.h"

namespace game {

using engine::Quat;
using engine::Vec3;

void RandomLook::describe(engine::TypeInfo<RandomLook>& t) {
  t.field("eyeballJoints", &RandomLook::eyeballJoints)
      .field("headMesh", &RandomLook::headMesh)
      .field("blinkBlendShapeName", &RandomLook::blinkBlendShapeName)
      .field("lookTarget", &RandomLook::lookTarget)
      .field("randomLook", &RandomLook::randomLook)
      .field("eyesTrackTarget", &RandomLook::eyesTrackTarget)
      .field("randomBlink", &RandomLook::randomBlink)
      .field("changeLookPeriod", &RandomLook::changeLookPeriod)
      .field("randomLookMaxAngle", &RandomLook::randomLookMaxAngle)
      .field("eyeTrackMaxAngle", &RandomLook::eyeTrackMaxAngle)
      .field("blinkPeriod", &RandomLook::blinkPeriod)
      .field("blinkSpeed", &RandomLook::blinkSpeed)
      .field("blinkHoldTime", &RandomLook::blinkHoldTime)
      .field("blinkClosedLimit", &RandomLook::blinkClosedLimit)
      .range(0, 1)
      .field("blinkOpenLimit", &RandomLook::blinkOpenLimit)
      .range(0, 1)
      .field("lookAngleOffset", &RandomLook::lookAngleOffset)
      .field("eyesForwardVector", &RandomLook::eyesForwardVector)
      .field("blinkBSindex", &RandomLook::blinkBSindex)
      .field("TwoBlinkShapes", &RandomLook::TwoBlinkShapes)
      .field("OtherBlinkShape", &RandomLook::OtherBlinkShape)
      .field("lastBlinkTime", &RandomLook::lastBlinkTime)
      .field("lastLookChangeTime", &RandomLook::lastLookChangeTime)
      .field("blinkPeriodRandom", &RandomLook::blinkPeriodRandom)
      .field("lookChangePeriodRandom", &RandomLook::lookChangePeriodRandom)
      .field("blinking", &RandomLook::blinking)
      .field("EyeballStartDirection", &RandomLook::EyeballStartDirection)
      .field("RandomLookTarget", &RandomLook::RandomLookTarget)
      .field("EyesCenterObject", &RandomLook::EyesCenterObject)
      .field("randomLookTarget", &RandomLook::randomLookTarget);
  // A running routine cannot be handed over; scenes and copies start without one.
  read_only_field(
      t, "blinkBlendRoutine",
      [](const RandomLook& c) {
        if (!c.blinkBlendRoutine.valid()) return std::string("none");
        return std::string(c.blinkBlendRoutine.running() ? "running" : "ended");
      },
      "the handle of the running blink");
  t.field("m", &RandomLook::m);
  t.op("StartRandomLook", &RandomLook::StartRandomLook).op("StartBlink", &RandomLook::StartBlink);
}

// Gives null for a list that is too short as well as for an empty entry, so callers need a single
// test. Callers pass 0 or 1.
engine::SceneObject* RandomLook::joint(int index) const {
  return index < int(std::ssize(eyeballJoints)) ? eyeballJoints[size_t(index)].get() : nullptr;
}

// Maps a draw from 0 to 10 onto -1 to 1 seconds: a draw of 7.5 gives (7.5 - 5) / 5 = 0.5.
float RandomLook::next_shift() { return (world().random().range_f(0.0f, 10.0f) - 5.0f) / 5.0f; }

void RandomLook::on_start() {
  if (!joint(0) || !joint(1)) {
    // Without two eyes there is nothing to turn; blinking is unaffected.
    randomLook = false;
    eyesTrackTarget = false;
  } else {
    start_routine(GetStartAngles(), "GetStartAngles");
    // Random looks win when a target is set as well: InitializeRandomLook then switches following
    // off. A target without randomLook switches following on, and with neither the eyes stay
    // still.
    if (lookTarget && !randomLook) {
      eyesTrackTarget = true;
    } else if (randomLook) {
      InitializeRandomLook();
    } else {
      eyesTrackTarget = false;
    }
  }
  if (!blinkBlendShapeName.empty()) find_blink_shape();
  // The timer counts from game time 0, not from this start. A component started at 10 s with a
  // blinkPeriod of 3 is therefore due to blink at its next physics step.
  lastBlinkTime = 0.0f;
  blinkPeriodRandom = next_shift();
  // Keeps the difference of the limits from being negative in blink_ramp_steps. Equal limits give
  // 0 steps for a normal step time, so the lid jumps shut and open without ramps.
  if (blinkClosedLimit < blinkOpenLimit) blinkClosedLimit = blinkOpenLimit;
}

void RandomLook::find_blink_shape() {
  m = headMesh;
  bool found = false;
  if (const engine::SkinnedMesh* mesh = m.get()) {
    for (int i = 0; i < mesh->blend_shape_count(); ++i) {
      if (mesh->blend_shape_name(i) == blinkBlendShapeName) {
        blinkBSindex = i;
        found = true;
        break;
      }
    }
  }
  // An index set beforehand survives a failed search by name. Random blinking is switched off only
  // when there is no index at all.
  if (!found && blinkBSindex == -1) {
    engine::log_info("Warning: blink blendshape " + blinkBlendShapeName + " not found");
    randomBlink = false;
  }
}

engine::Routine RandomLook::GetStartAngles() {
  co_await engine::wait_seconds(0.3f);
  // The list is a described field and may have been filled with fewer than two entries; padding it
  // keeps both writes below within bounds.
  if (EyeballStartDirection.size() < 2) EyeballStartDirection.resize(2, Quat(0.0f, 0.0f, 0.0f, 0.0f));
  for (int i = 0; i < 2; ++i) {
    if (engine::SceneObject* j = joint(i)) EyeballStartDirection[size_t(i)] = j->transform().local_rotation();
  }
}

// Runs at start, or from StartRandomLook when the look point does not exist. It switches following
// off even if it then returns for want of an eye, so a random look requested while following ends
// the following.
void RandomLook::InitializeRandomLook() {
  eyesTrackTarget = false;
  engine::SceneObject* j0 = joint(0);
  engine::SceneObject* j1 = joint(1);
  if (!j0 || !j1) return;
  engine::SceneObject& center = world().create_object("EyesCenter");
  EyesCenterObject = &center;
  // The centre sits midway between the eyes and is hung under the parent of joint 0, not under the
  // joint itself. The look point therefore moves with whatever carries the eyes but is not dragged
  // along when an eye turns.
  center.transform().set_position((j0->transform().position() + j1->transform().position()) * 0.5f);
  center.transform().set_forward(eyesForwardVector);  // a zero vector keeps the rotation
  center.transform().set_parent(j0->transform().parent(), true);
  engine::SceneObject& target = world().create_object("RandomLookTarget");
  RandomLookTarget = &target;
  randomLookTarget = &target;
  target.transform().set_parent(&center.transform(), true);
}

void RandomLook::on_physics_step() {
  const auto now = float(world().time().time);
  // With blinkPeriod 3, a last blink at 10 s and a shift of 0.5, the next one is due at the first
  // physics step after 13.5 s.
  if (randomBlink && now - (lastBlinkTime + blinkPeriodRandom) > blinkPeriod) {
    StartBlink();
    // The timer restarts even if StartBlink turned the request away because a blink was still
    // running.
    lastBlinkTime = now;
    blinkPeriodRandom = next_shift();
  }
  // A due random look takes the step for itself; following is considered only when no look is due.
  if (randomLook && now - (lastLookChangeTime + lookChangePeriodRandom) > changeLookPeriod) {
    StartRandomLook();
    lastLookChangeTime = now;
    lookChangePeriodRandom = next_shift();
  } else if (eyesTrackTarget) {
    follow_target();
  }
}

void RandomLook::follow_target() {
  engine::SceneObject* target = lookTarget.get();
  engine::SceneObject* j0 = joint(0);
  if (!target || !j0) return;
  // Aims fully at the target first; the limit is applied afterwards, by measuring how far that
  // took the eye from its start rotation.
  aim_eyes(target->transform().position());
  engine::Transform& t0 = j0->transform();
  const Quat start = EyeballStartDirection.empty() ? Quat(0.0f, 0.0f, 0.0f, 0.0f) : EyeballStartDirection[0];
  const Quat q = engine::multiply(t0.local_rotation(), engine::euler(lookAngleOffset));
  const float angle = engine::angle(q, start);
  // With a limit of 10, an angle of 40 and no offset, the factor is 0.25, which leaves the eye
  // about 10 degrees from its start. The division is reached only above the limit, so a limit of 0
  // or more never divides by zero.
  if (angle > eyeTrackMaxAngle) {
    // Pulled back towards the start rotation. Before the start is recorded it is all zero,
    // and the blend normalises back to the current rotation; a blend of zero length (a
    // factor of 0 from the zero rotation) leaves the eye as it is.
    const std::optional<Quat> pulled =
        engine::nlerp_checked(start, t0.local_rotation(), engine::clamp01(eyeTrackMaxAngle / angle));
    if (!pulled) return;
    t0.set_local_rotation(*pulled);
    // aim_eyes had already given joint 1 the unlimited rotation, so the limited one has to be
    // copied again.
    if (engine::SceneObject* j1 = joint(1)) j1->transform().set_local_rotation(t0.local_rotation());
  }
}

void RandomLook::StartRandomLook() {
  // Covers a direct call made before any look point exists, or after it was destroyed.
  if (!randomLookTarget) InitializeRandomLook();
  engine::SceneObject* target = randomLookTarget.get();
  if (!target) return;  // no eyes to look with
  engine::Random& random = world().random();
  const float a = random.range_f(-randomLookMaxAngle, randomLookMaxAngle);
  const float b = random.range_f(-randomLookMaxAngle, randomLookMaxAngle);
  const float half_pi = engine::kPi / 2.0f;
  // 1 / tan(90 - a) equals tan(a), so the point lies on the plane z = 1 of the centre: 20 degrees
  // gives an offset of about 0.364.
  const Vec3 local{1.0f / std::tan(half_pi - a * engine::kPi / 180.0f),
                   1.0f / std::tan(half_pi - b * engine::kPi / 180.0f), 1.0f};
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) {
    // Only at 90 degrees or more: the point would lie at infinity.
    if (!warned_far_look_) {
      engine::log_errorf("RandomLook on '{}': a random look of ({}, {}) degrees points nowhere; skipped "
                         "(randomLookMaxAngle {} must stay below 90)",
                         object().name(), a, b, randomLookMaxAngle);
    }
    warned_far_look_ = true;
    return;
  }
  // The point is placed in the axes of the centre object and read back in world space, which is
  // what aim_eyes expects.
  target->transform().set_local_position(local);
  aim_eyes(target->transform().position());
}

void RandomLook::aim_eyes(const Vec3& point) {
  engine::SceneObject* j0 = joint(0);
  if (!j0) return;
  engine::Transform& t0 = j0->transform();
  const Vec3 direction = point - t0.position();
  if (engine::normalise(direction) == Vec3(0.0f)) return;  // at the eye itself: no way to look
  // The world rotation is replaced as a whole before the offset is applied, so lookAngleOffset
  // does not build up over repeated calls.
  t0.set_rotation(engine::look_rotation(direction));
  t0.set_local_rotation(engine::multiply(t0.local_rotation(), engine::euler(lookAngleOffset)));
  // Joint 1 takes the local rotation of joint 0 instead of aiming for itself, so the eyes turn
  // together and do not converge on a near point.
  if (engine::SceneObject* j1 = joint(1)) j1->transform().set_local_rotation(t0.local_rotation());
}

void RandomLook::StartBlink() {
  // A request made during a blink is dropped, not queued.
  if (blinking) return;
  blinkBlendRoutine = start_routine(BlinkBlend(), "BlinkBlend");
}

// Tested at each use, because the mesh reference can become empty and the index may come from a
// scene instead of a search.
bool RandomLook::shape_valid(int32_t index) const {
  const engine::SkinnedMesh* mesh = headMesh.get();
  return mesh && index >= 0 && index < mesh->blend_shape_count();
}

// Does nothing without a valid shape, so a blink on such a head still runs through its timing
// without an error.
void RandomLook::set_blink_weight(float weight) {
  if (shape_valid(blinkBSindex)) headMesh->set_blend_shape_weight(blinkBSindex, weight);
}

engine::Routine RandomLook::BlinkBlend() {
  blinking = true;
  // Cut off part-way (disabled, deactivated, stopped), the eye opens and blinking can resume.
  closing_step([this] {
    set_blink_weight(0.0f);
    blinking = false;
  });
  const float dt = world().time().delta;  // the physics step when the schedule starts it
  const int32_t steps = blink_ramp_steps(blinkClosedLimit, blinkOpenLimit, blinkSpeed, dt);
  set_blink_weight(0.0f);
  // The ramps wait after even steps only, so they take about half as many waits as steps;
  // both may pass their limits (the closing ramp climbs towards 100 whatever the closed limit).
  for (int32_t i = 0; i < steps; ++i) {
    // With 4 steps the weights are 0, 25, 50 and 75, with waits after 0 and 50. The end value is
    // left to the line after the loop.
    set_blink_weight(float(i) / float(steps) * 100.0f);
    if (i % 2 == 0) co_await engine::wait_seconds(dt);
  }
  set_blink_weight(blinkClosedLimit * 100.0f);
  co_await engine::wait_seconds(blinkHoldTime);
  for (int32_t i = 0; i < steps; ++i) {
    // With a closed limit of 1 and 4 steps this writes 100, 75, 50 and 25; the final 0 comes after
    // the loop.
    set_blink_weight(blinkClosedLimit * 100.0f - float(i) / float(steps) * 100.0f);
    if (i % 2 == 0) co_await engine::wait_seconds(dt);
  }
  set_blink_weight(0.0f);
  blinking = false;
}

void RandomLook::on_frame() {
  if (!TwoBlinkShapes || !shape_valid(blinkBSindex) || !shape_valid(OtherBlinkShape)) return;
  // Copies whatever weight the first shape holds at this moment, so the second shape follows other
  // writers as well as the blink.
  headMesh->set_blend_shape_weight(OtherBlinkShape, headMesh->blend_shape_weight(blinkBSindex));
}

}  // namespace game
