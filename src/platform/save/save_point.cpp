/*
 * Turns a checkpoint's Save operation into one save_game request, made only when the world has
 * both services it needs.
 */
#include "platform/save/save_point.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "platform/save/save_games.h"

namespace platform {

void SavePoint::describe(engine::TypeInfo<SavePoint>& t) {
  t.field("slot", &SavePoint::slot).min(-1).field("spawn_name", &SavePoint::spawn_name);
  t.op("Save", &SavePoint::Save);
}

void SavePoint::Save() {
  auto* saves = world().find_service<SaveGameSystem>();
  auto* scenes = world().find_service<engine::SceneManager>();
  if (!saves || !scenes) {
    // The flag keeps repeated triggers from logging this error again.
    if (!reported_missing_) {
      engine::log_errorf("SavePoint on '{}': this world has no save-game system; nothing is saved", object().name());
    }
    reported_missing_ = true;
    return;
  }
  // With slot at -1 in the scene at build index 2, this saves into slot 2.
  saves->save_game(slot >= 0 ? slot : scenes->active_build_index(), spawn_name);
}

}  // namespace platform
