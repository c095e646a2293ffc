#pragma once
// OnTriggerLocked: a locked barrier's trigger volume. While the player stands in it, a locked
// image and message show; other bodies (NPCs, thrown things) change nothing. Items retire it
// by deactivating its object.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class OnTriggerLocked final : public engine::Component {
  GAME_COMPONENT(OnTriggerLocked)

 public:
  static void describe(engine::TypeInfo<OnTriggerLocked>& t);

  engine::Ref<engine::SceneObject> LockedImage;             // shown while the player is inside
  engine::Ref<engine::SceneObject> LockedText;              // shown while the player is inside
  engine::Ref<engine::SceneObject> LockedTextParentObject;  // LockedText's group; found when enabled
  engine::Ref<engine::AudioSource> ItemSoundAudioSource;    // played when the player enters

  // Leaves LockedText the only message shown in its group.
  void DisableChildren();

 protected:
  void on_enable() override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;
};

}  // namespace game
