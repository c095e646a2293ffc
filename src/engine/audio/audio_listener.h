#pragma once
// The ears of the world: 3D sounds are placed and attenuated relative to the first active
// listener (normally on the main camera). Without one, sounds are heard from the origin.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

class AudioListener final : public Component {
  GAME_COMPONENT(AudioListener)

 public:
  static void describe(TypeInfo<AudioListener>&) {}  // placement comes from the transform
};

}  // namespace engine
