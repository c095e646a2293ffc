#pragma once
// Death and revive. When the player dies, the level does not restart at once: the game-over
// panel opens with a ten-second countdown, and a rewarded advert can buy a revive, which gives
// back hit points and the weapon that was in hand. When the countdown runs out, or the player
// declines, the level restarts through the kit. An offer blocks further offers for
// TimeToReward seconds. Without network, or while revives are blocked, a death is left to the
// kit's death fade, which reloads the level.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/instance_slot.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/kit/kit_player.h"
#include "game/kit/level_load_fade.h"
#include "game/kit/mouse_look.h"
#include "game/kit/revive_target.h"
#include "game/kit/weapon_manager.h"
#include "platform/touch/touch_controls.h"

namespace game {

class PlayerRevive : public ReviveTarget {
  GAME_COMPONENT(PlayerRevive)

 public:
  static void describe(engine::TypeInfo<PlayerRevive>& t);

  // The level's revive component.
  static engine::InstanceSlot<PlayerRevive> PlayerReviveComponent;

  engine::Ref<WeaponManager> PlayerWeaponsComponent;  // weapon in hand, weapon order, selection
  engine::Ref<MouseLook> SmoothMouseLookComponent;    // switched back on after a revive or restart
  engine::Ref<LevelLoadFade> LevelLoadFadeComponent;  // the death fade: its reload flag and object
  engine::Ref<KitPlayer> FPSPlayerComponent;          // hit points, heal, restart of the level
  engine::Ref<platform::TouchControlsPanel> TouchControlsPanel;  // hidden while the panel is open; optional
  engine::Ref<engine::SceneObject> GameOverUI;                    // the game-over panel; optional
  engine::Ref<engine::Canvas> CanvasComponent;                    // hidden while the panel is open
  float PlayerHitPoints = 300;       // hit points a revive gives back
  int32_t WeaponToRestore = 0;       // weapon number in hand at death
  bool BlockRevive = true;           // no revive is offered while true
  bool BlockCounterAdManager = true; // turns the advert manager's death counter off
  bool UseTimerToReward = true;      // an offer blocks further offers for TimeToReward
  float TimeToReward = 180;          // seconds of game time [Limit: >= 0]
  float timeRemaining = 10;          // seconds left on the countdown
  bool timerIsRunning = false;       // the countdown runs (the panel is open)
  engine::Ref<engine::Text> TimerText;  // countdown read-out

  // The kit's player calls this when it dies.
  void Die() override;
  // The reward of a watched advert: acts only while the panel is open.
  void Revive();
  // Closes the panel and restarts the level.
  void CancelDie();
  void DisplayTime(float timeToDisplay);

  engine::Routine DisableLevelLoadFadeComponent();
  engine::Routine TimeToRenableReward();
  engine::Routine UpdateHeathtext();

 protected:
  void on_create() override;
  void on_frame() override;

 private:
  // The references Die needs before it changes anything; logs the first one missing, once.
  bool references_ready();
  void show_panel(bool shown);
  // First step of both Revive and CancelDie.
  void look_on_and_fade_off();

  bool warned_references_ = false;
};

}  // namespace game
