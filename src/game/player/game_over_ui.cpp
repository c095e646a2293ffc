/*
 * Passes a player's entry on to the scene's PlayerRevive, reached through a static reference; the
 * panel component only logs its start.
 */
#include "game/player/game_over_ui.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/player/player_revive.h"

namespace game {

void BlockReviveOnTrigger::on_trigger_enter(engine::Collider& other) {
  if (other.object().tag() != "Player") return;
  // Looked up on each entry, so a PlayerRevive that appears after the error was logged is still
  // used.
  if (PlayerRevive* revive = PlayerRevive::PlayerReviveComponent.get()) {
    revive->CancelDie();
  } else if (!warned_no_revive_) {
    engine::log_errorf("BlockReviveOnTrigger on '{}': this scene has no PlayerRevive; the level is not restarted",
                       object().name());
    warned_no_revive_ = true;
  }
}

void GameOverUI::on_start() { engine::log_info("GameOverUI"); }

}  // namespace game
