/*
 * A grenade's life from fuse to blast. on_start launches the Fuse routine, which waits and calls
 * Explode; the "Explode" operation reaches the same method directly. Explode spawns the effects,
 * collects the targets, hands each its damage through deal_damage and destroys the grenade last.
 */
#include "game/kit/grenade.h"

#include <algorithm>
#include <vector>

#include "engine/core/instantiate.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/scalar.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/kit/damage.h"
#include "game/kit/kit_player.h"
#include "game/kit/shot_effects.h"

namespace game {

namespace {
constexpr float kGrenadeRadius = 5.0f;
}  // namespace

void Grenade::describe(engine::TypeInfo<Grenade>& t) {
  t.field("fuseTime", &Grenade::fuseTime)
      .min(0)
      .field("radius", &Grenade::radius)
      .min(0)
      .field("damage", &Grenade::damage)
      .min(0)
      .field("force", &Grenade::force)
      .min(0)
      .field("damageMask", &Grenade::damageMask)
      .field("explosionSnd", &Grenade::explosionSnd)
      .field("explosionEffect", &Grenade::explosionEffect)
      .field("thrower", &Grenade::thrower);
  t.op("Explode", &Grenade::Explode);
}

void Grenade::on_start() { start_routine(Fuse(), "Fuse"); }

engine::Routine Grenade::Fuse() {
  co_await engine::wait_seconds(fuseTime);
  Explode();
}

void Grenade::Explode() {
  // The fuse and the operation can both arrive here; the flag lets only the first through, so
  // damage is dealt once.
  if (exploded_) return;
  exploded_ = true;
  const engine::Vec3 centre = transform().position();
  // The flash grows with the reach: a hand grenade's 5 m is a strength of 1.
  spawn_blast(world(), centre, explosionSnd, radius / kGrenadeRadius);
  if (engine::SceneObject* fx = explosionEffect.get()) {
    engine::InstantiateOptions where;
    where.position = centre;
    engine::SceneObject& copy = engine::instantiate(*fx, where);
    // The effect's source object may be kept inactive in the scene, so the copy is switched on
    // here.
    if (!copy.active_self()) copy.set_active(true);
  }
  if (engine::Physics* physics = world().find_service<engine::Physics>()) {
    // Gather first: damage may destroy or move what was found.
    std::vector<engine::Ref<engine::SceneObject>> targets;
    std::vector<const void*> seen;  // one hit per damageable, or per object without one
    for (engine::Collider* c : physics->overlap_sphere(centre, radius, damageMask.bits)) {
      engine::SceneObject& o = c->object();
      // Colliders under the grenade's own transform take no part in its blast.
      if (o.transform().is_child_of(transform())) continue;
      Damageable* d = find_damageable(o);
      // Several body parts lead to the same damageable and so to the same key: only the first
      // collider found becomes a target, and the distance and hit_body below are taken from it.
      const void* key = d ? static_cast<const void*>(d) : static_cast<const void*>(&o);
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
      seen.push_back(key);
      targets.emplace_back(&o);
    }
    engine::SceneObject* attacker = thrower.get();
    for (const auto& ref : targets) {
      engine::SceneObject* o = ref.get();
      // An earlier hit in this loop may have destroyed this target.
      if (!o) continue;
      const engine::Vec3 to = o->transform().position() - centre;
      // With radius 5 and damage 150, a target 2 m away gets a falloff of 0.6 and takes 90. The
      // distance runs to the object's origin, which can lie outside the sphere its collider
      // touches; the clamp then gives 0 instead of a negative amount.
      const float falloff = radius > 0.0f ? engine::clamp01(1.0f - engine::magnitude(to) / radius) : 1.0f;
      DamageInfo info;
      info.damage = damage * falloff;
      info.attack_direction = engine::normalise(to);
      info.attacker_position = centre;
      info.attacker = attacker;
      // Without a thrower, or with one that has no KitPlayer, the blast does not count as the
      // player's.
      info.by_player = attacker && attacker->get_component<KitPlayer>();
      info.is_explosion = true;
      info.hit_body = o;
      info.body_force = force * falloff;
      deal_damage(*o, info);
    }
  }
  world().destroy(object());
}

}  // namespace game
