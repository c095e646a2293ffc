/*
 * Runs one weapon of the kit: its rounds, timed reloads, silencer and firing. A shot goes through
 * fire, which checks the rounds, a running reload and the shot interval, then either casts a ray
 * that deals damage or throws a copy of the projectile, and spends the round last. Reload starts a
 * timer that on_frame watches, and finish_reload moves the rounds. Both kinds of shot aim along
 * the main camera, so they go where the player looks and not where the gun model points.
 */
#include "game/kit/weapon.h"

#include <algorithm>
#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/kit/damage.h"
#include "game/kit/grenade.h"
#include "game/kit/kit_lookup.h"
#include "game/kit/gun_muzzle.h"
#include "game/kit/shot_effects.h"
#include "game/kit/weapon_arms.h"

namespace game {

using engine::Vec3;

namespace {
constexpr float kThrowStart = 0.6f;   // m in front of the eye, clear of the player's capsule
constexpr float kThrowLift = 2.0f;    // m/s upward, for an arc
constexpr float kTracerReach = 60.0f; // m a tracer of a shot into nothing is drawn

struct Aim {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  const engine::Transform* view = nullptr;
};

// Without a main camera the weapon's own transform gives the aim, and view stays null, so
// shoot_ray has no camera to leave out of its hits.
Aim aim_of(engine::World& world, const engine::Transform& fallback) {
  Aim a;
  const engine::Camera* cam = engine::main_camera(world);
  const engine::Transform& t = cam ? cam->transform() : fallback;
  a.origin = t.position();
  a.direction = t.forward();
  a.rotation = t.rotation();
  a.view = cam ? &cam->transform() : nullptr;
  return a;
}
}  // namespace

void Weapon::describe(engine::TypeInfo<Weapon>& t) {
  t.field("weaponNumber", &Weapon::weaponNumber)
      .field("haveWeapon", &Weapon::haveWeapon)
      .field("magazineSize", &Weapon::magazineSize)
      .min(0)
      .field("roundsInMagazine", &Weapon::roundsInMagazine)
      .min(0)
      .field("roundsInReserve", &Weapon::roundsInReserve)
      .min(0)
      .field("reloadTime", &Weapon::reloadTime)
      .min(0)
      // Older scenes count a weapon's rounds as one total.
      .property("ammo", &Weapon::rounds, &Weapon::set_rounds)
      .min(0)
      .field("onReloadStart", &Weapon::onReloadStart)
      .field("onReloadFinish", &Weapon::onReloadFinish)
      .field("shootStartTime", &Weapon::shootStartTime)
      .field("silentShots", &Weapon::silentShots)
      .field("maxAmmo", &Weapon::maxAmmo)
      .min(0)
      .field("damage", &Weapon::damage)
      .min(0)
      .field("range", &Weapon::range)
      .min(0)
      .field("shotInterval", &Weapon::shotInterval)
      .min(0)
      .field("automatic", &Weapon::automatic)
      .field("force", &Weapon::force)
      .min(0)
      .field("hitMask", &Weapon::hitMask)
      .field("fireSnd", &Weapon::fireSnd)
      .field("icon", &Weapon::icon)
      .field("audioSource", &Weapon::audioSource)
      .field("muzzleFlash", &Weapon::muzzleFlash)
      .field("muzzleOffset", &Weapon::muzzleOffset)
      .field("flashSize", &Weapon::flashSize)
      .min(0)
      .field("projectile", &Weapon::projectile)
      .field("throwSpeed", &Weapon::throwSpeed)
      .min(0)
      .field("IsSuppressed", &Weapon::IsSuppressed)
      .field("SuppressedActive", &Weapon::SuppressedActive)
      .field("SupressedSound", &Weapon::SupressedSound)
      .field("FireSndBackup", &Weapon::FireSndBackup)
      .field("SuppressedObject", &Weapon::SuppressedObject)
      .field("ButtonSupressed", &Weapon::ButtonSupressed);
  t.op("ChangeGunsState", &Weapon::ChangeGunsState)
      .op("UpdateSuppressedState", &Weapon::UpdateSuppressedState)
      .op("Reload", &Weapon::ReloadMagazine);
}

// With a magazine of 6, a total of 20 becomes 6 loaded and 14 in reserve; with magazineSize 0 all
// 20 stay loaded.
void Weapon::set_rounds(int32_t total) {
  roundsInMagazine = std::max(0, total);
  roundsInReserve = 0;
  settle_rounds();
}

// Restores the rule the reload counts on: neither count is negative, and the magazine holds at
// most magazineSize. A size of 0 or less means no magazine, so the reserve is folded into the
// loaded rounds.
void Weapon::settle_rounds() {
  roundsInMagazine = std::max(0, roundsInMagazine);
  roundsInReserve = std::max(0, roundsInReserve);
  if (magazineSize <= 0) {
    // Summed in 64 bits and capped, as two large counts would overflow an int32_t.
    roundsInMagazine = int32_t(std::min<int64_t>(int64_t(roundsInMagazine) + roundsInReserve, INT32_MAX));
    roundsInReserve = 0;
  } else if (roundsInMagazine > magazineSize) {
    const int64_t over = int64_t(roundsInMagazine) - magazineSize;
    roundsInReserve = int32_t(std::min<int64_t>(int64_t(roundsInReserve) + over, INT32_MAX));
    roundsInMagazine = magazineSize;
  }
}

// Returns false, with no event and no animation, when a reload is running, there is no magazine,
// it is full or the reserve is empty. The rounds move only in finish_reload, once the time is up.
bool Weapon::Reload() {
  settle_rounds();
  if (reloading() || magazineSize <= 0 || roundsInMagazine >= magazineSize || roundsInReserve <= 0) return false;
  reload_done_at_ = world().time().time + double(reloadTime);
  play_weapon_arms(object(), "Reload");
  onReloadStart.invoke();
  // A reload of no length is done at once, not a frame later.
  if (reloadTime <= 0.0f) finish_reload();
  return true;
}

float Weapon::reload_progress() const {
  if (!reloading()) return 0.0f;
  if (reloadTime <= 0.0f) return 1.0f;
  // For a 2 s reload due at 10.0, at 9.5 the time left is 0.5, which gives 1 - 0.25 = 0.75.
  const double left = reload_done_at_ - world().time().time;
  return std::clamp(1.0f - float(left / double(reloadTime)), 0.0f, 1.0f);
}

void Weapon::on_frame() {
  if (reloading() && world().time().time >= reload_done_at_) finish_reload();
}

void Weapon::finish_reload() {
  // Cleared before the event, so a listener of onReloadFinish already finds the reload over.
  reload_done_at_ = -1.0;
  // With 2 of 6 loaded and 3 in reserve, min(4, 3) = 3 rounds move, leaving 5 and 0. The counts
  // may have changed since the reload began, so taken can be 0 or less; then nothing moves, but
  // the event still fires.
  const int32_t taken = std::min(magazineSize - roundsInMagazine, roundsInReserve);
  if (taken > 0) {
    roundsInMagazine += taken;
    roundsInReserve -= taken;
  }
  onReloadFinish.invoke();
}

void Weapon::ChangeGunsState() {
  SuppressedActive = !SuppressedActive;
  if (IsSuppressed) play_weapon_arms(object(), SuppressedActive ? "SilencerOn" : "SilencerOff");
  UpdateSuppressedState();
}

void Weapon::UpdateSuppressedState() {
  if (IsSuppressed) {
    // fireSnd is overwritten here, so the unsilenced sound has to be in FireSndBackup to come
    // back.
    fireSnd = SuppressedActive ? SupressedSound : FireSndBackup;
    if (engine::SceneObject* model = SuppressedObject.get()) model->set_active(SuppressedActive);
    // NPCs hear what the silencer lets through.
    silentShots = SuppressedActive;
  }
  if (engine::SceneObject* button = ButtonSupressed.get()) button->set_active(IsSuppressed);
}

engine::SceneObject* Weapon::last_hit() const { return last_hit_.get(); }

// The epsilon lets a shot through on a frame where rounding puts the clock just short of the
// interval's end.
bool Weapon::ready_to_fire() const {
  return roundsInMagazine > 0 && !reloading() &&
         world().time().time + engine::kTimeEpsilon >= shootStartTime + double(shotInterval);
}

// Returns true only when a shot went out; a refused pull or a throw whose projectile is gone
// spends no round. With a reloadTime of 0 the reload below is over at once, so the same pull can
// still fire.
bool Weapon::fire(engine::SceneObject* shooter) {
  // The trigger pulled on an empty magazine reloads it.
  if (roundsInMagazine <= 0 && !reloading()) Reload();
  if (!ready_to_fire()) return false;
  if (projectile) {
    if (!throw_projectile(shooter)) return false;
  } else {
    shoot_ray(shooter);
  }
  --roundsInMagazine;
  shootStartTime = world().time().time;
  play_weapon_arms(object(), "Fire");
  engine::AudioSource* source = audioSource.get();
  if (!source) source = get_component<engine::AudioSource>();
  if (source && fireSnd && source->active_and_enabled()) source->play_once(fireSnd);
  return true;
}

void Weapon::shoot_ray(engine::SceneObject* shooter) {
  // Cleared first, so last_hit is null after a miss instead of naming an older target.
  last_hit_ = nullptr;
  const Aim aim = aim_of(world(), transform());
  engine::Physics* physics = world().find_service<engine::Physics>();
  if (!physics) return;
  // The shooter, the camera and the weapon are left out, since the ray starts at the eye, inside
  // or near them.
  const auto hit = nearest_hit_outside(*physics, aim.origin, aim.direction, range, hitMask.bits,
                                       {shooter ? &shooter->transform() : nullptr, aim.view, &transform()});
  if (!hit || !hit->object) {
    show_shot(aim.origin, aim.origin + aim.direction * std::min(range, kTracerReach), nullptr, false);
    return;
  }
  last_hit_ = hit->object;
  const bool flesh = find_damageable(*hit->object) != nullptr;
  if (flesh) damaging_hit_time_ = world().time().time;
  show_shot(aim.origin, hit->point, &hit->normal, flesh);
  DamageInfo info;
  info.damage = damage;
  info.attack_direction = aim.direction;
  info.attacker_position = shooter ? shooter->transform().position() : aim.origin;
  info.attacker = shooter;
  info.by_player = true;
  info.hit_body = hit->object;
  info.body_force = force;
  deal_damage(*hit->object, info);
}

void Weapon::show_shot(const Vec3& origin, const Vec3& end, const Vec3* normal, bool flesh) {
  // Turns off the tracer and the impact as well as the flash; shoot_ray deals the damage all the
  // same.
  if (!muzzleFlash) return;
  Vec3 muzzle = transform().position() + transform().rotation() * muzzleOffset;
  if (engine::SceneObject* gun = held_gun(object())) muzzle = model_muzzle(*gun).value_or(muzzle);
  spawn_muzzle_flash(world(), object(), muzzleOffset, flashSize);
  // The tracer leaves from the muzzle but ends where the sight line did; a shot from the hip
  // would otherwise seem to miss what it hit.
  spawn_tracer(world(), muzzle + engine::normalise(end - origin) * 0.3f, end);
  if (normal) spawn_impact(world(), end, *normal, flesh);
}

// False means the projectile is gone, and fire then keeps the round. A copy without a Rigidbody
// still counts as thrown.
bool Weapon::throw_projectile(engine::SceneObject* shooter) {
  engine::SceneObject* original = projectile.get();
  if (!original) return false;
  const Aim aim = aim_of(world(), transform());
  engine::InstantiateOptions where;
  where.position = aim.origin + aim.direction * kThrowStart;
  where.rotation = aim.rotation;
  engine::SceneObject& thrown = engine::instantiate(*original, where);
  // Templates kept in the scene are inactive so that they never go off themselves.
  if (!thrown.active_self()) thrown.set_active(true);
  if (auto* body = thrown.get_component<engine::Rigidbody>()) {
    // A level throw at throwSpeed 10 leaves at 10 m/s forward and 2 m/s up.
    body->velocity = aim.direction * throwSpeed + engine::kWorldUp * kThrowLift;
  } else if (!warned_no_projectile_) {
    warned_no_projectile_ = true;
    engine::log_warningf("Weapon on '{}': the projectile '{}' has no Rigidbody; it is dropped where it appears",
                         object().name(), original->name());
  }
  if (auto* g = thrown.get_component<Grenade>()) g->thrower = shooter;
  // The throw starts near the thrower's capsule; the two must not catch on each other.
  if (engine::Physics* physics = world().find_service<engine::Physics>(); physics && shooter) {
    // Collisions are ignored pair by pair, so each collider of the throw is matched with each of
    // the shooter's.
    for (engine::Collider* mine : thrown.get_components_in_children<engine::Collider>(true)) {
      for (engine::Collider* theirs : shooter->get_components_in_children<engine::Collider>(true)) {
        physics->ignore_collision(*mine, *theirs);
      }
    }
  }
  return true;
}

}  // namespace game
