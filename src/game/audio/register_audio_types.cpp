/*
 * Adds the layered music component, both kinds of surviving soundtrack holder and their per-scene
 * controllers to the engine's type registry; calls after the first do nothing.
 */
#include "game/audio/register_audio_types.h"

#include "engine/core/type_registry.h"
#include "game/audio/random_music.h"
#include "game/audio/soundtrack_children.h"
#include "game/audio/soundtrack_list.h"

namespace game {

void register_audio_types() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = engine::TypeRegistry::instance();
  r.add<RandomMusic>();
  r.add<SoundtrackListInstance>();
  r.add<ControlSoundtrackListInstance>();
  r.add<SoundTrackNotDestroyInstance>();
  r.add<ControlSoundtrackInstance>();
}

}  // namespace game
