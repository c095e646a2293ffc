#include "game/player/ladder_zone.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "game/player/playercontroller.h"
#include "game/player/trigger_volume.h"

namespace game {

namespace {
// The controller whose capsule this is. Only the capsule counts: other colliders the player
// carries would give one player several overlaps, and one of them leaving would end the climb.
playercontroller* climber_of(engine::Collider& other) {
  auto* pc = other.object().get_component<playercontroller>();
  return pc && pc->controller.get() == &other ? pc : nullptr;
}
}  // namespace

void LadderZone::describe(engine::TypeInfo<LadderZone>& t) { t.field("climbDirection", &LadderZone::climbDirection); }

void LadderZone::hold(playercontroller& climber) const {
  const engine::Transform& t = transform();
  const engine::Vec3 dir = engine::normalise(t.transform_direction(climbDirection));
  const engine::Vec3 origin = t.position();
  // The nearest point of the ladder's line, so the pull only corrects the sideways drift and
  // never holds the climber at one height.
  climber.climbladder = true;
  climber.climbdirection = dir;
  climber.ladderforward = t.forward();
  climber.ladderposition = origin + dir * glm::dot(climber.transform().position() - origin, dir);
}

void LadderZone::on_trigger_enter(engine::Collider& other) {
  playercontroller* pc = climber_of(other);
  if (!pc) return;
  if (std::none_of(climbers_.begin(), climbers_.end(), [&](const auto& r) { return r.get() == pc; })) {
    climbers_.emplace_back(pc);
  }
  hold(*pc);
}

void LadderZone::on_trigger_exit(engine::Collider& other) {
  playercontroller* pc = climber_of(other);
  if (!pc) return;
  const auto it = std::find_if(climbers_.begin(), climbers_.end(), [&](const auto& r) { return r.get() == pc; });
  if (it == climbers_.end()) return;
  climbers_.erase(it);
  pc->climbladder = false;
}

void LadderZone::on_physics_step() {
  if (!has_live_trigger(object())) {
    release_all();
    return;
  }
  // Refreshed every step: the line point follows the climber, and a neighbouring ladder
  // volume that the climber has just left cannot end a climb that goes on in this one.
  std::erase_if(climbers_, [](const engine::Ref<playercontroller>& r) {
    playercontroller* pc = r.get();
    if (pc && pc->object().active_in_hierarchy()) return false;
    if (pc) pc->climbladder = false;  // deactivated inside the volume: no leave event comes
    return true;
  });
  for (const auto& r : climbers_) hold(*r);
}

void LadderZone::on_disable() { release_all(); }

void LadderZone::release_all() {
  for (const auto& r : climbers_) {
    if (playercontroller* pc = r.get()) pc->climbladder = false;
  }
  climbers_.clear();
}

}  // namespace game
