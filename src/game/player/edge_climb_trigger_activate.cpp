/*
 * Resolves the linked collider on every enter event, so a reference filled in later still works
 * after the error was logged.
 */
#include "game/player/edge_climb_trigger_activate.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace game {

void EdgeClimbTriggerActivate::describe(engine::TypeInfo<EdgeClimbTriggerActivate>& t) {
  t.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

void EdgeClimbTriggerActivate::on_trigger_enter(engine::Collider& /*other*/) {
  engine::Collider* target = triggerToActivate.get();
  if (!target) {
    if (!warned_missing_) {
      engine::log_errorf("EdgeClimbTriggerActivate on '{}': triggerToActivate is not set", object().name());
    }
    warned_missing_ = true;
    return;
  }
  // Repeated on later entries too, so a target disabled elsewhere in between comes back on.
  target->set_enabled(true);
}

}  // namespace game
