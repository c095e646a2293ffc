#pragma once
// Lip-sync for speaking characters: it listens to the character's voice source and opens the
// mouth with the loudness of what the source puts out, through a blend shape of the face's
// skinned mesh, a jaw joint, or both. The mouth opens quickly and closes a little slower, so
// syllables read as movement rather than flicker. Nothing calls it: it follows the voice
// source on its own, whoever plays the lines.
#include <string>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace engine {
class AudioSource;
class SkinnedMesh;
class Transform;
}  // namespace engine

namespace platform {

class LipSync : public engine::Component {
  GAME_COMPONENT(LipSync)

 public:
  static void describe(engine::TypeInfo<LipSync>& t);

  engine::Ref<engine::AudioSource> voiceSource;  // none: the audio source on this object
  engine::Ref<engine::SkinnedMesh> mouthMesh;    // the face; optional
  std::string blendShapeName;                    // the mouth-open shape; empty: blendShapeIndex
  int32_t blendShapeIndex = 0;
  float maxWeight = 100.0f;   // blend-shape weight of a fully open mouth [Limit: >= 0]
  engine::Ref<engine::Transform> jaw;            // turned open about its own x axis; optional
  float jawOpenAngle = 20.0f; // degrees at a fully open mouth
  float gain = 4.0f;          // output level (0..1) times this is the openness, capped at 1 [Limit: >= 0]
  float openSpeed = 14.0f;    // openness per second while opening [Limit: > 0]
  float closeSpeed = 8.0f;    // and while closing [Limit: > 0]

  // 0 closed .. 1 fully open.
  float openness() const { return openness_; }

 protected:
  void on_start() override;
  void on_frame() override;
  void on_disable() override;

 private:
  void apply();
  int32_t shape_index() const;
  float openness_ = 0.0f;
  engine::Quat jaw_rest_{1.0f, 0.0f, 0.0f, 0.0f};
  bool has_rest_ = false;
  bool warned_shape_ = false;
};

}  // namespace platform
