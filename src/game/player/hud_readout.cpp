/*
 * Copies the state of the player, the weapon in hand and the level's counter into the HUD's
 * elements. on_frame runs four separate passes and then takes down a toast whose time is up;
 * ShowToast writes the words and sets that deadline. References may be empty, and what depends on
 * an empty one is skipped. Three values last from frame to frame: the last hit points, the eased
 * crosshair spread and the toast deadline.
 */
#include "game/player/hud_readout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/vector.h"
#include "engine/physics/character_mover.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/kit/kit_player.h"
#include "game/kit/weapon_manager.h"
#include "game/world/counter_manager.h"

namespace game {

namespace {
constexpr float kRunSpeed = 6.0f;     // m/s at which the crosshair is fully open
constexpr float kShotOpen = 0.25f;    // seconds a shot keeps it open
constexpr float kSpreadEase = 12.0f;  // how fast it follows, per second
constexpr float kLowHealth = 0.3f;    // of the maximum: the bar turns red

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void set_text(const engine::Ref<engine::Text>& ref, const std::string& words) {
  // Written only on change: the text trace shows what the player saw change, not each frame.
  if (engine::Text* t = ref.get(); t && t->text != words) t->text = words;
}

void show(const engine::Ref<engine::SceneObject>& ref, bool shown) {
  if (engine::SceneObject* o = ref.get(); o && o->active_self() != shown) o->set_active(shown);
}

// "12 / 48" for a weapon with a magazine, the rounds alone without one, nothing for a blade.
std::string rounds_text(const Weapon& w) {
  if (w.magazineSize > 0) return fmt::format("{} / {}", w.roundsInMagazine, w.roundsInReserve);
  // Without a magazine, a weapon with a muzzle flash shows its count even at 0, so a gun that has
  // run dry reads "0"; one with neither flash nor rounds gets an empty string.
  return w.muzzleFlash || w.rounds() > 0 ? fmt::format("{}", w.rounds()) : "";
}
}  // namespace

void HudReadout::describe(engine::TypeInfo<HudReadout>& t) {
  t.field("player", &HudReadout::player)
      .field("weapons", &HudReadout::weapons)
      .field("healthFill", &HudReadout::healthFill)
      .field("healthFillImage", &HudReadout::healthFillImage)
      .field("healthBarWidth", &HudReadout::healthBarWidth)
      .min(0)
      .field("hurtFlash", &HudReadout::hurtFlash)
      .field("hurtFlashTime", &HudReadout::hurtFlashTime)
      .min(0)
      .field("weaponText", &HudReadout::weaponText)
      .field("ammoText", &HudReadout::ammoText)
      .field("reloadText", &HudReadout::reloadText)
      .field("weaponIcon", &HudReadout::weaponIcon)
      .field("crosshairBars", &HudReadout::crosshairBars)
      .field("crosshairGap", &HudReadout::crosshairGap)
      .min(0)
      .field("crosshairSpread", &HudReadout::crosshairSpread)
      .min(0)
      .field("hitMarker", &HudReadout::hitMarker)
      .field("hitMarkerTime", &HudReadout::hitMarkerTime)
      .min(0)
      .field("counter", &HudReadout::counter)
      .field("counterText", &HudReadout::counterText)
      .field("counterBox", &HudReadout::counterBox)
      .field("toastText", &HudReadout::toastText)
      .field("toastBox", &HudReadout::toastBox)
      .field("toastTime", &HudReadout::toastTime)
      .min(0);
  t.op("ShowToast", &HudReadout::ShowToast);
}

void HudReadout::ShowToast(std::string words) {
  set_text(toastText, words);
  show(toastBox, true);
  // There is no queue: a second toast replaces the words and restarts the time.
  toast_until_ = world().time().time + double(toastTime);
}

void HudReadout::on_start() {
  if (engine::Image* veil = hurtFlash.get()) veil->cross_fade_alpha(0.0f, 0.0f, false);
}

void HudReadout::on_frame() {
  show_health();
  show_weapon();
  show_crosshair();
  show_counter();
  if (world().time().time >= toast_until_) show(toastBox, false);
}

void HudReadout::show_health() {
  const KitPlayer* p = player.get();
  if (!p) return;
  // last_hit_points_ starts at -1, so the first reading is not taken for a hit, and healing does
  // not flash. The veil first jumps to full and then fades from there, so the two calls must keep
  // this order.
  if (engine::Image* veil = hurtFlash.get(); veil && last_hit_points_ >= 0.0f && p->hitPoints < last_hit_points_) {
    veil->cross_fade_alpha(1.0f, 0.0f, false);
    veil->cross_fade_alpha(0.0f, hurtFlashTime, false);
  }
  last_hit_points_ = p->hitPoints;
  // The divisor is at least 1, so a maximum of 0 does no harm, and the clamp keeps the bar within
  // its width. 30 of 120 gives 0.25: a bar of 105 units at the default width, and red, being under
  // 0.3.
  const float share = std::clamp(p->hitPoints / std::max(p->maximumHitPoints, 1.0f), 0.0f, 1.0f);
  if (engine::RectTransform* fill = healthFill.get()) fill->size.x = healthBarWidth * share;
  if (engine::Image* image = healthFillImage.get()) {
    image->color = share < kLowHealth ? engine::Color{0.9f, 0.12f, 0.1f, 0.95f} : engine::Color{0.85f, 0.8f, 0.75f, 0.95f};
  }
}

void HudReadout::show_weapon() {
  const WeaponManager* m = weapons.get();
  const Weapon* w = m ? m->current_weapon() : nullptr;
  if (!w) return;
  set_text(weaponText, upper(w->object().name()));
  set_text(ammoText, rounds_text(*w));
  set_text(reloadText, w->reloading() ? "Reloading" : "");
  if (engine::Image* icon = weaponIcon.get()) {
    if (icon->sprite != w->icon) icon->sprite = w->icon;
    show(engine::Ref<engine::SceneObject>(&icon->object()), w->icon != nullptr);
  }
}

void HudReadout::show_crosshair() {
  const double now = world().time().time;
  float want = 0.0f;
  if (const KitPlayer* p = player.get()) {
    if (const auto* mover = p->get_component<engine::CharacterMover>()) {
      glm::vec3 v = mover->velocity();
      // Only speed over the ground counts, so falling does not open the crosshair; 3 m/s asks for
      // half.
      v.y = 0.0f;
      want = std::clamp(engine::magnitude(v) / kRunSpeed, 0.0f, 1.0f);
    }
  }
  const WeaponManager* m = weapons.get();
  const Weapon* w = m ? m->current_weapon() : nullptr;
  // A recent shot asks for the full opening at any speed; the easing below still spreads it over
  // several frames.
  if (w && now - w->shootStartTime < double(kShotOpen)) want = 1.0f;
  const float dt = float(world().time().delta);
  // Covers a share of the remaining way each frame: at 60 frames a second 12 / 60 = 0.2, so from 0
  // towards 1 it goes 0.2, 0.36, 0.488. The clamp stops a frame longer than 1/12 s from
  // overshooting.
  spread_ += (want - spread_) * std::clamp(kSpreadEase * dt, 0.0f, 1.0f);
  const float gap = crosshairGap + crosshairSpread * spread_;
  static constexpr glm::vec2 kDirections[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  for (size_t i = 0; i < crosshairBars.size() && i < 4; ++i) {
    if (engine::RectTransform* bar = crosshairBars[i].get()) bar->anchored_position = kDirections[i] * gap;
  }
  // The hit time is asked of the weapon in hand, so after a switch the previous weapon's hit no
  // longer counts.
  show(hitMarker, w && now - w->last_damaging_hit_time() < double(hitMarkerTime));
}

void HudReadout::show_counter() {
  const CounterManager* c = counter.get();
  show(counterBox, c != nullptr);
  if (!c) return;
  // The count the counter itself shows: it drops to 0 after firing while its text keeps the count.
  const engine::Text* own = c->TextObject.get();
  // A counter whose own text is absent or empty falls back to its number: 1 with a target of 3
  // reads "1 / 3".
  const std::string count = own && !own->text.empty() ? own->text : fmt::format("{}", c->Counter);
  set_text(counterText, fmt::format("{} / {}", count, c->TargetCounter));
}

}  // namespace game
