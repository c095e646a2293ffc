/*
 * Turns an NPC's decision to attack into a ray test, its damage and its effects. fire() passes two
 * gates, casts from the eye towards the last seen target position, draws the shot through
 * show_shot() and only then judges whether damage is due. Target and aim come from the AI
 * component on the same object, so its perception must be filled in before the call.
 */
#include "game/npc/npc_attack.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/vector.h"
#include "engine/physics/physics.h"
#include "engine/audio/audio_source.h"
#include "game/kit/damage.h"
#include "game/kit/gun_muzzle.h"
#include "game/kit/shot_effects.h"
#include "game/npc/ai.h"

namespace game {

void NpcAttack::describe(engine::TypeInfo<NpcAttack>& t) {
  t.field("damage", &NpcAttack::damage)
      .min(0)
      .field("range", &NpcAttack::range)
      .min(0)
      .field("fireInterval", &NpcAttack::fireInterval)
      .min(0)
      .field("hitMask", &NpcAttack::hitMask)
      .field("BlockFire", &NpcAttack::BlockFire)
      .field("fireSnd", &NpcAttack::fireSnd)
      .field("showShots", &NpcAttack::showShots)
      .field("muzzleOffset", &NpcAttack::muzzleOffset);
}

bool NpcAttack::fire() {
  if (BlockFire) return false;
  const double now = world().time().time;
  // The epsilon lets through a call that lands a rounding error short of the interval: after a
  // shot at 10.0 s with a 0.5 s interval, the next passes from 10.5 s less the epsilon.
  if (now + engine::kTimeEpsilon < last_fire_time_ + double(fireInterval)) return false;
  // Stamped before the target is looked up, so a call that finds no target still uses up the
  // interval and counts in shots_fired_.
  last_fire_time_ = now;
  ++shots_fired_;

  const AI* ai = get_component<AI>();
  engine::Physics* physics = world().find_service<engine::Physics>();
  if (!ai || !physics) return false;
  const engine::Transform* target = ai->perception.target.get();
  if (!target) return false;
  const engine::Vec3 eye = ai->eye_point();
  const engine::Vec3 direction = engine::normalise(ai->perception.lastVisibleTargetPosition - eye);
  // Every hit is collected, not just the nearest, since the ray can meet the NPC's own body first;
  // both loops below skip that and rely on the sort by distance.
  std::vector<engine::RaycastHit> hits = physics->raycast_all(eye, direction, range, hitMask.bits);
  std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
  const engine::RaycastHit* first = nullptr;
  for (const engine::RaycastHit& hit : hits) {
    if (hit.object && !hit.object->transform().is_child_of(transform())) {
      first = &hit;
      break;
    }
  }
  // A hit on the player is shown by the HUD, not by a puff in front of the player's eyes.
  const engine::Transform* player_body = ai->setup.playerTransform.get();
  const bool on_player = first && first->object && player_body && first->object->transform().is_child_of(*player_body);
  show_shot(eye, first ? first->point : eye + direction * range, on_player ? nullptr : first);

  // The target the shot is for: the player (whose lean point hangs below it or beside it) or
  // the NPC being fought.
  const engine::Transform* player = ai->setup.playerTransform.get();
  const AI* target_ai = ai->perception.TargetAIComponent.get();
  const engine::Transform* victim = target_ai ? &target_ai->transform() : player;
  for (const engine::RaycastHit& hit : hits) {
    engine::SceneObject* hit_object = hit.object.get();
    if (!hit_object) continue;
    if (hit_object->transform().is_child_of(transform())) continue;  // its own body
    // The nearest foreign object settles the shot: a wall at 5 m ends it even with the victim at 8
    // m on the same ray.
    if (!victim || !hit_object->transform().is_child_of(*victim)) return false;  // something in the way
    DamageInfo info;
    info.damage = damage;
    info.attack_direction = direction;
    info.attacker_position = eye;
    info.attacker = &object();
    info.hit_body = hit_object;
    deal_damage(*hit_object, info);
    return true;
  }
  return false;
}

// A null hit still gets a tracer but no impact, which covers both a miss and a hit on the player.
// The sound does not depend on showShots.
void NpcAttack::show_shot(const engine::Vec3& eye, const engine::Vec3& end, const engine::RaycastHit* hit) {
  auto* source = get_component<engine::AudioSource>();
  if (fireSnd && source && source->active_and_enabled()) source->play_once(fireSnd);
  if (!showShots) return;
  const engine::Vec3 along = engine::normalise(end - eye);
  spawn_tracer(world(), tracer_start(eye, along), end);
  if (hit && hit->object) spawn_impact(world(), hit->point, hit->normal, find_damageable(*hit->object) != nullptr);
}

engine::Vec3 NpcAttack::tracer_start(const engine::Vec3& eye, const engine::Vec3& along) {
  // The flag, not gun_, records that the search ran, so an NPC without a gun does not search again
  // at each shot.
  if (!gun_looked_for_) {
    gun_ = held_gun(object());
    gun_looked_for_ = true;
  }
  engine::SceneObject* gun = gun_.get();
  if (!gun || !gun->active_in_hierarchy()) return eye + along * 0.6f;
  if (std::optional<engine::Vec3> muzzle = model_muzzle(*gun)) return *muzzle;
  const engine::Transform& t = gun->transform();
  return t.position() + t.rotation() * muzzleOffset;
}

}  // namespace game
