#pragma once
// The soundtrack holder whose children are the soundtracks: it survives scene loads, and each
// scene's ControlSoundtrackInstance switches exactly one child on (or all of them off). What
// each child plays is the scene's business.
#include "engine/core/component.h"
#include "engine/core/instance_slot.h"
#include "engine/core/type_registry.h"

namespace game {

class SoundTrackNotDestroyInstance final : public engine::Component {
  GAME_COMPONENT(SoundTrackNotDestroyInstance)

 public:
  static void describe(engine::TypeInfo<SoundTrackNotDestroyInstance>& t);

  // The one live holder, claimed on creation like the soundtrack list's.
  static engine::InstanceSlot<SoundTrackNotDestroyInstance> Saver;

  void DestroyThisObject();

 protected:
  void on_create() override;
};

class ControlSoundtrackInstance final : public engine::Component {
  GAME_COMPONENT(ControlSoundtrackInstance)

 public:
  static void describe(engine::TypeInfo<ControlSoundtrackInstance>& t);

  engine::Ref<SoundTrackNotDestroyInstance> Saver;  // state: the live holder, copied when enabled
  int32_t IndexToEnable = 0;                        // the child to switch on
  engine::Ref<engine::SceneObject> PlaySoundtrack;  // state: that child
  bool DisableAll = false;                          // switch every child off instead

  void EnableChildDisableChildren();
  void DisableAllChildren();

 protected:
  void on_enable() override;
  void on_start() override;

 private:
  void select();
  bool warned_index_ = false;
};

}  // namespace game
