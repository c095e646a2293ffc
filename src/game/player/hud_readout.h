#pragma once
// The HUD's read-outs, refreshed every frame from what the game already holds: the health
// bar beside the health number, the weapon in hand with its icon and rounds, the crosshair (it opens
// while the player moves and just after a shot) and its hit marker, a level's counter as
// "2 / 3", and short toasts ("Key", "Game saved") that event lists ask for. It only reads the
// game and writes the HUD's own elements.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class CounterManager;
class KitPlayer;
class WeaponManager;

class HudReadout : public engine::Component {
  GAME_COMPONENT(HudReadout)

 public:
  static void describe(engine::TypeInfo<HudReadout>& t);

  engine::Ref<KitPlayer> player;
  engine::Ref<WeaponManager> weapons;

  engine::Ref<engine::RectTransform> healthFill;  // its width follows the hit points
  engine::Ref<engine::Image> healthFillImage;     // red when low
  float healthBarWidth = 420.0f;                  // UI units at full health [Limit: >= 0]

  engine::Ref<engine::Image> hurtFlash;  // a red veil over the screen that flares at each hit
  float hurtFlashTime = 0.6f;             // seconds it takes to fade [Limit: >= 0]

  engine::Ref<engine::Text> weaponText;  // the name of the weapon in hand
  engine::Ref<engine::Text> ammoText;    // its rounds: "12 / 48" (magazine / reserve)
  engine::Ref<engine::Text> reloadText;  // "Reloading" while it reloads
  engine::Ref<engine::Image> weaponIcon; // the weapon's icon; hidden for one without

  // Four bars around the centre (up, down, left, right) pushed out by `spread`.
  std::vector<engine::Ref<engine::RectTransform>> crosshairBars;
  float crosshairGap = 14.0f;     // UI units, standing still [Limit: >= 0]
  float crosshairSpread = 26.0f;  // UI units more at full run or right after a shot [Limit: >= 0]
  engine::Ref<engine::SceneObject> hitMarker;  // shown for a moment when a shot hurts
  float hitMarkerTime = 0.18f;                 // seconds [Limit: >= 0]

  engine::Ref<CounterManager> counter;       // the level's counter, when it has one to show
  engine::Ref<engine::Text> counterText;     // "2 / 3"
  engine::Ref<engine::SceneObject> counterBox;  // shown only with a counter

  engine::Ref<engine::Text> toastText;
  engine::Ref<engine::SceneObject> toastBox;
  float toastTime = 2.0f;  // seconds a toast stays [Limit: >= 0]

  void ShowToast(std::string words);

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  void show_health();
  void show_weapon();
  void show_crosshair();
  void show_counter();
  double toast_until_ = -1e9;
  float last_hit_points_ = -1.0f;
  float spread_ = 0.0f;  // 0..1, eased
};

}  // namespace game
