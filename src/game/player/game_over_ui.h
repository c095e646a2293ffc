#pragma once
// BlockReviveOnTrigger restarts the level at once when the player walks into its trigger
// volume, dead or alive (a pit, a point of no return). GameOverUI marks the game-over panel
// and says so in the log the first time the panel is shown.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class BlockReviveOnTrigger : public engine::Component {
  GAME_COMPONENT(BlockReviveOnTrigger)

 public:
  static void describe(engine::TypeInfo<BlockReviveOnTrigger>&) {}

 protected:
  void on_trigger_enter(engine::Collider& other) override;

 private:
  bool warned_no_revive_ = false;
};

class GameOverUI : public engine::Component {
  GAME_COMPONENT(GameOverUI)

 public:
  static void describe(engine::TypeInfo<GameOverUI>&) {}

 protected:
  void on_start() override;
};

}  // namespace game
