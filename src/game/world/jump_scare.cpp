#include "game/world/jump_scare.h"

#include "engine/core/scene_object.h"

namespace game {

void JumpScare::describe(engine::TypeInfo<JumpScare>& t) {
  t.field("ScaryObject", &JumpScare::ScaryObject)
      .field("DisplayTime", &JumpScare::DisplayTime)
      .field("optionalSoundAudioSource", &JumpScare::optionalSoundAudioSource);
  t.op("PlayJumpScare", &JumpScare::PlayJumpScare);
}

void JumpScare::on_start() {
  if (ScaryObject) ScaryObject->set_active(false);
}

void JumpScare::PlayJumpScare() {
  if (optionalSoundAudioSource) optionalSoundAudioSource->play();
  if (ScaryObject) ScaryObject->set_active(true);
  start_routine(RemoveOverTime(), "RemoveOverTime");
}

engine::Routine JumpScare::RemoveOverTime() {
  co_await engine::wait_seconds(DisplayTime);
  if (ScaryObject) ScaryObject->set_active(false);
  // The scare is spent. Deactivating its own object ends this routine once this step is
  // over, and every other RemoveOverTime still waiting with it.
  object().set_active(false);
}

}  // namespace game
