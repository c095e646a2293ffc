#pragma once
// QuestInteract: a quest point the player uses. It shows its subtitle (alone in its group)
// and an image, speaks its voice line (silencing the other lines of its group), and hides
// the text again after waitTime: the voice clip's length in whole seconds.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class QuestInteract final : public engine::Component {
  GAME_COMPONENT(QuestInteract)

 public:
  static void describe(engine::TypeInfo<QuestInteract>& t);

  engine::Ref<engine::SceneObject> textObject;                  // the subtitle shown on use
  engine::Ref<engine::SceneObject> TextParentObject;            // its group; found when enabled
  engine::Ref<engine::SceneObject> AudioParentObject;           // the optional sound's group; found when enabled
  engine::Ref<engine::SceneObject> VoiceOverAudioParentObject;  // the voice line's group; found when enabled
  engine::Ref<engine::SceneObject> ImageObject;                 // shown with the text
  engine::Ref<engine::AudioSource> optionalSoundAudioSource;
  engine::Ref<engine::AudioSource> VoiceOverAudioSource;        // its clip sets the display time
  // Seconds text and image stay; replaced when enabled by the voice clip's length, rounded
  // with halves to even (2.5 gives 2).
  int32_t waitTime = 3;

  // Answers the pick-up message. Every use repeats the whole sequence.
  void PickUpItem();
  void DisableChildren();
  void DisableAudios();
  void DisableAudiosVoiceOver();

 protected:
  void on_enable() override;

 private:
  engine::Routine WaitForSec();
};

}  // namespace game
