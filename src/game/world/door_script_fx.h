#pragma once
// DoorScriptFX: a door leaf that swings about its vertical axis when used, eased towards the
// open or closed angle. Its tag carries its use state: "Usable" when it can be used,
// "Untagged" while it swings (openingTime) or for good after a first swing with openOnce.
// A locked door only plays its locked sound and shows its message for 2 s.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class DoorScriptFX final : public engine::Component {
  GAME_COMPONENT(DoorScriptFX)

 public:
  static void describe(engine::TypeInfo<DoorScriptFX>& t);

  bool open = false;            // the target state: true is open
  float openingTime = 3.0f;     // seconds out of use after each swing
  bool openOnce = false;        // never usable again after the first swing (event lists still swing it)
  float doorOpenAngle = 90.0f;  // local turn about the vertical axis when open, degrees
  float doorCloseAngle = 0.0f;  // the same when closed
  float DoorSpeed = 2.0f;       // easing rate per second: the share of the remaining turn per second
  std::shared_ptr<engine::AudioClip> doorSound;        // played once on every swing
  std::shared_ptr<engine::AudioClip> lockedDoorSound;  // played once on every locked use
  engine::Ref<engine::AudioSource> myAudioSource;      // plays both clips
  bool isLocked = false;
  engine::Ref<engine::SceneObject> lockedText;  // shown 2 s on a locked use, hidden on a swing

  // Answers the pick-up message: the player uses the door.
  void PickUpItem() { ChangeDoorState(); }
  void ChangeDoorState();
  // Toggles the lock: a second call locks the door again.
  void UnlockDoor() { isLocked = !isLocked; }

 protected:
  void on_frame() override;

 private:
  engine::Routine TextActive();
  engine::Routine OpeningDoor();
};

}  // namespace game
