#include "game/player/player_revive.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/scalar.h"
#include "game/ads/ad_manager.h"
#include "game/common/network.h"
#include "game/common/read_only_field.h"

namespace game {

engine::InstanceSlot<PlayerRevive> PlayerRevive::PlayerReviveComponent;

void PlayerRevive::describe(engine::TypeInfo<PlayerRevive>& t) {
  read_only_field(
      t, "PlayerReviveComponent",
      [](const PlayerRevive&) { return engine::Ref<PlayerRevive>(PlayerReviveComponent.get()); },
      "the class-wide slot of the level's revive component, claimed on creation");
  t.field("PlayerWeaponsComponent", &PlayerRevive::PlayerWeaponsComponent)
      .field("SmoothMouseLookComponent", &PlayerRevive::SmoothMouseLookComponent)
      .field("LevelLoadFadeComponent", &PlayerRevive::LevelLoadFadeComponent)
      .field("FPSPlayerComponent", &PlayerRevive::FPSPlayerComponent)
      .field("TouchControlsPanel", &PlayerRevive::TouchControlsPanel)
      .field("GameOverUI", &PlayerRevive::GameOverUI)
      .field("CanvasComponent", &PlayerRevive::CanvasComponent)
      .field("PlayerHitPoints", &PlayerRevive::PlayerHitPoints)
      .field("WeaponToRestore", &PlayerRevive::WeaponToRestore)
      .field("BlockRevive", &PlayerRevive::BlockRevive)
      .field("BlockCounterAdManager", &PlayerRevive::BlockCounterAdManager)
      .field("UseTimerToReward", &PlayerRevive::UseTimerToReward)
      .field("TimeToReward", &PlayerRevive::TimeToReward)
      .min(0)
      .field("timeRemaining", &PlayerRevive::timeRemaining)
      .field("timerIsRunning", &PlayerRevive::timerIsRunning)
      .field("TimerText", &PlayerRevive::TimerText);
  t.op("Die", &PlayerRevive::Die)
      .op("Revive", &PlayerRevive::Revive)
      .op("CancelDie", &PlayerRevive::CancelDie)
      .op("DisplayTime", &PlayerRevive::DisplayTime);
}

void PlayerRevive::on_create() {
  PlayerReviveComponent.claim_if_empty(this);
  current.claim_if_empty(this);  // the kit player's view of the same component
  AdManager* ads = AdManager::AdManagerComponent.get();
  if (!ads) return;
  // Ready by the time the player dies.
  if (!BlockRevive && !ads->RewardAdWait) {
    ads->LoadRewardedAd();
    ads->RewardAdWait = true;
  }
  ads->EnableCounter = !BlockCounterAdManager;
}

void PlayerRevive::DisplayTime(float timeToDisplay) {
  // The extra second makes floor read like rounding up: 9.98 s left gives 10.98 and shows "10",
  // 0.4 s gives "01". Only seconds are shown, so 59.5 s left gives 60.5, which wraps to "00".
  const float t = timeToDisplay + 1.0f;
  // fmod keeps the sign of t, so a last step below zero shows "00" and never "-01".
  const int32_t seconds = engine::round_to_int(std::floor(std::fmod(t, 60.0f)), 0);
  if (TimerText) TimerText->text = fmt::format("{:02}", std::max(seconds, 0));
}

void PlayerRevive::on_frame() {
  if (!timerIsRunning) return;
  if (timeRemaining > 0) {
    // The step may go below zero; the countdown then ends on the next frame, through the other
    // branch.
    timeRemaining -= world().time().delta;
    DisplayTime(timeRemaining);
  } else {
    engine::log_info("Time has run out!");
    timeRemaining = 0;
    timerIsRunning = false;
    CancelDie();
  }
}

bool PlayerRevive::references_ready() {
  // Yields the first unset reference in this order, so the single error line names one even if
  // several are missing. TouchControlsPanel and GameOverUI are left out because their uses are
  // null-checked and Die can do without them.
  const char* missing = !PlayerWeaponsComponent     ? "PlayerWeaponsComponent"
                        : !SmoothMouseLookComponent ? "SmoothMouseLookComponent"
                        : !LevelLoadFadeComponent   ? "LevelLoadFadeComponent"
                        : !FPSPlayerComponent       ? "FPSPlayerComponent"
                        : !CanvasComponent          ? "CanvasComponent"
                        : !TimerText                ? "TimerText"
                                                    : nullptr;
  if (!missing) return true;
  if (!warned_references_) {
    engine::log_errorf("PlayerRevive on '{}': {} is not set; deaths are left to the kit's death fade",
                       object().name(), missing);
  }
  warned_references_ = true;
  return false;
}

void PlayerRevive::show_panel(bool shown) {
  if (GameOverUI) GameOverUI->set_active(shown);
  if (CanvasComponent) CanvasComponent->set_enabled(!shown);
}

void PlayerRevive::Die() {
  if (!network_reachable(world()) || BlockRevive) return;
  // Checked before anything changes: a half-opened panel with the reload cancelled would
  // leave the player stuck on a black screen.
  if (!references_ready()) return;
  // Taken at the moment of death; Revive later looks for the weapon with this number.
  WeaponToRestore = PlayerWeaponsComponent->currentWeapon;
  LevelLoadFadeComponent->ReloadScene = false;  // the fade to black ends without a reload
  if (TouchControlsPanel) TouchControlsPanel->object().set_active(false);
  show_panel(true);
  timeRemaining = 10;
  timerIsRunning = true;
  start_routine(DisableLevelLoadFadeComponent(), "DisableLevelLoadFadeComponent");
  // The two flags swap for the length of the wait and TimeToRenableReward swaps them back, so one
  // offer starts one wait. With TimeToReward at 180, an offer at 100 s blocks new ones until 280
  // s. With UseTimerToReward off, BlockRevive is not touched here.
  if (UseTimerToReward) {
    start_routine(TimeToRenableReward(), "TimeToRenableReward");
    BlockRevive = true;
    UseTimerToReward = false;
  }
}

// Looks the fade up again after the wait, since the reference may have become empty in those two
// seconds.
engine::Routine PlayerRevive::DisableLevelLoadFadeComponent() {
  co_await engine::wait_seconds(2.0f);
  // The black screen gives way to the panel.
  if (LevelLoadFade* fade = LevelLoadFadeComponent.get()) fade->object().set_active(false);
}

void PlayerRevive::look_on_and_fade_off() {
  if (MouseLook* look = SmoothMouseLookComponent.get()) look->set_enabled(true);
  if (LevelLoadFade* fade = LevelLoadFadeComponent.get()) {
    fade->object().set_active(false);
    // Undoes what Die wrote; left false, a later death without an offer would fade to black and
    // never reload the level.
    fade->ReloadScene = true;
  }
}

engine::Routine PlayerRevive::TimeToRenableReward() {
  co_await engine::wait_seconds(TimeToReward);
  BlockRevive = false;
  UseTimerToReward = true;
}

void PlayerRevive::Revive() {
  if (!timerIsRunning) {
    // A reward that comes after the countdown ended (the level is already restarting) or
    // when no panel was opened must not touch a player who is not on the game-over panel.
    engine::log_infof("PlayerRevive on '{}': a revive came while the game-over panel is closed; ignored",
                      object().name());
    return;
  }
  look_on_and_fade_off();
  if (TouchControlsPanel) TouchControlsPanel->object().set_active(true);
  if (GameOverUI) GameOverUI->set_active(false);
  timeRemaining = 10;
  // Makes a second reward for the same death fall into the early return above, and keeps on_frame
  // from reaching CancelDie.
  timerIsRunning = false;
  if (CanvasComponent) CanvasComponent->set_enabled(true);
  if (FPSPlayerComponent) FPSPlayerComponent->hitPoints = PlayerHitPoints;
  start_routine(UpdateHeathtext(), "UpdateHeathtext");
  WeaponManager* weapons = PlayerWeaponsComponent.get();
  if (!weapons) return;
  // A snapshot: the selection may touch the manager while this walks its order.
  const std::vector<engine::Ref<engine::SceneObject>> order = weapons->weaponOrder;
  for (const auto& entry : order) {
    Weapon* weapon = entry ? entry->get_component<Weapon>() : nullptr;
    // There is no break after a match, so each entry carrying this number is marked as owned and
    // selected.
    if (!weapon || weapon->weaponNumber != WeaponToRestore) continue;
    weapon->haveWeapon = true;
    start_routine(weapons->select_weapon(WeaponToRestore, false, false), "SelectWeapon");
  }
}

engine::Routine PlayerRevive::UpdateHeathtext() {
  co_await engine::wait_seconds(1.0f);
  // Not food or drink; the heal makes the kit redraw its health display.
  if (KitPlayer* player = FPSPlayerComponent.get()) player->heal(1.0f, false);
}

void PlayerRevive::CancelDie() {
  // Has to come before restart_level, because the restart relies on the fade's ReloadScene being
  // true again.
  look_on_and_fade_off();
  if (TouchControlsPanel) TouchControlsPanel->object().set_active(false);
  if (GameOverUI) GameOverUI->set_active(false);
  timeRemaining = 10;
  // This stops the countdown when the player declines; when time ran out, on_frame has cleared it
  // already.
  timerIsRunning = false;
  if (CanvasComponent) CanvasComponent->set_enabled(true);
  // The kit shows its fade object again before the fade, which reloads the level.
  if (KitPlayer* player = FPSPlayerComponent.get()) {
    player->restart_level();
  } else {
    engine::log_errorf("PlayerRevive on '{}': FPSPlayerComponent is not set; the level cannot be restarted",
                       object().name());
  }
  // A DisableLevelLoadFadeComponent still waiting would otherwise hide the fade during the
  // restart: after a decline one second into the panel, it would fire one second later.
  stop_all_routines();
}

}  // namespace game
