#pragma once
// SubtitlesSystem: a subtitle that shows itself whenever its object is activated (an event
// list activates the subtitles of a group one after another). The newest replaces the one on
// screen and silences its sound when their sounds share a group; each hides itself after
// waitTime seconds.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class SubtitlesSystem final : public engine::Component {
  GAME_COMPONENT(SubtitlesSystem)

 public:
  static void describe(engine::TypeInfo<SubtitlesSystem>& t);

  engine::Ref<engine::SceneObject> textObject;         // set when enabled to this object
  engine::Ref<engine::SceneObject> TextParentObject;   // its group; found when enabled
  engine::Ref<engine::SceneObject> AudioParentObject;  // the sound's group; found when enabled
  engine::Ref<engine::SceneObject> ImageObject;        // shown with the subtitle
  engine::Ref<engine::AudioSource> optionalSoundAudioSource;
  int32_t waitTime = 3;  // seconds subtitle and image stay [Limit: <= 0 hides them next frame]

  // Shows the subtitle; also answers the pick-up message.
  void PickUpItem();
  void DisableChildren();
  void DisableAudios();

 protected:
  void on_enable() override;

 private:
  engine::Routine WaitForSec();
};

}  // namespace game
