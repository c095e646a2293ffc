/*
 * Opens a mouth in step with a voice's output level. Each frame turns the level into a target
 * openness, moves openness_ towards it at a limited speed, and applies the result to a blend
 * shape, a jaw joint or both. The jaw is posed from the rest rotation taken at start, so turns do
 * not add up from frame to frame.
 */
#include "platform/lipsync/lip_sync.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/quat.h"
#include "engine/math/scalar.h"
#include "engine/math/vector.h"
#include "engine/render/skinned_mesh.h"

namespace platform {

void LipSync::describe(engine::TypeInfo<LipSync>& t) {
  t.field("voiceSource", &LipSync::voiceSource)
      .field("mouthMesh", &LipSync::mouthMesh)
      .field("blendShapeName", &LipSync::blendShapeName)
      .field("blendShapeIndex", &LipSync::blendShapeIndex)
      .min(0)
      .field("maxWeight", &LipSync::maxWeight)
      .min(0)
      .field("jaw", &LipSync::jaw)
      .field("jawOpenAngle", &LipSync::jawOpenAngle)
      .field("gain", &LipSync::gain)
      .min(0)
      .field("openSpeed", &LipSync::openSpeed)
      .min(0.001)
      .field("closeSpeed", &LipSync::closeSpeed)
      .min(0.001);
}

void LipSync::on_start() {
  if (engine::Transform* j = jaw.get()) {
    jaw_rest_ = j->local_rotation();
    has_rest_ = true;
  }
}

// Returns -1 when there is no usable shape. A name takes precedence, and one that is not found
// does not fall back to blendShapeIndex.
int32_t LipSync::shape_index() const {
  const engine::SkinnedMesh* mesh = mouthMesh.get();
  if (!mesh) return -1;
  if (!blendShapeName.empty()) return mesh->blend_shape_index(blendShapeName);
  return blendShapeIndex < mesh->blend_shape_count() ? blendShapeIndex : -1;
}

void LipSync::on_frame() {
  const float dt = world().time().delta;
  engine::AudioSource* voice = voiceSource.get();
  if (!voice) voice = get_component<engine::AudioSource>();
  float target = 0.0f;
  if (voice && voice->speaking()) {
    const float level = voice->output_level();
    // With gain 4, a level of 0.1 gives 0.4 and anything from 0.25 up gives 1. A level that is not
    // finite leaves the target at 0, so it cannot spoil openness_.
    if (std::isfinite(level)) target = engine::clamp01(level * gain);
  }
  const float rate = target > openness_ ? openSpeed : closeSpeed;
  openness_ = engine::move_towards(openness_, target, std::max(0.0f, rate * dt));
  apply();
}

void LipSync::on_disable() {
  // A character that stops being driven keeps its mouth shut.
  openness_ = 0.0f;
  apply();
}

void LipSync::apply() {
  if (engine::SkinnedMesh* mesh = mouthMesh.get()) {
    const int32_t index = shape_index();
    if (index >= 0) {
      mesh->set_blend_shape_weight(index, openness_ * maxWeight);
    } else if (!warned_shape_) {
      warned_shape_ = true;
      engine::log_errorf("LipSync on '{}': the mesh '{}' has no blend shape {}; the mouth is not moved",
                         object().name(), mesh->object().name(),
                         blendShapeName.empty() ? std::to_string(blendShapeIndex) : "'" + blendShapeName + "'");
    }
  }
  // A jaw assigned after on_start has no rest rotation and is left alone.
  if (engine::Transform* j = jaw.get(); j && has_rest_) {
    j->set_local_rotation(engine::multiply(jaw_rest_, engine::angle_axis(openness_ * jawOpenAngle, engine::kWorldRight)));
  }
}

}  // namespace platform
