#pragma once
// JumpScare: a hidden scary object that pops into view with a sound when anything enters the
// trigger volume (or an event list calls PlayJumpScare), and goes away DisplayTime seconds
// after the first time, taking the scare's own object, and so its trigger volume, with it.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class JumpScare final : public engine::Component {
  GAME_COMPONENT(JumpScare)

 public:
  static void describe(engine::TypeInfo<JumpScare>& t);

  engine::Ref<engine::SceneObject> ScaryObject;  // hidden until the scare plays
  float DisplayTime = 3.0f;                      // seconds the scare stays in view
  engine::Ref<engine::AudioSource> optionalSoundAudioSource;

  void PlayJumpScare();

 protected:
  void on_start() override;
  // No tag test: an NPC or a thrown object sets it off as well as the player.
  void on_trigger_enter(engine::Collider&) override { PlayJumpScare(); }

 private:
  engine::Routine RemoveOverTime();
};

}  // namespace game
