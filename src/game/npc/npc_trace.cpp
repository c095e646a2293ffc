/*
 * Writes trace lines when an NPC's state, route, waypoint or target changes. A world service
 * compares each AI on an object that is not hidden with the record it kept from the frame before.
 * Target changes go through trace_npc_target instead, which compares the new target with the
 * current one and so says nothing if called after the assignment.
 */
#include "game/npc/npc_trace.h"

#include <fmt/format.h>

#include <unordered_map>

#include "engine/core/trace.h"
#include "game/npc/damage_receiver.h"
#include "game/kit/waypoint_group.h"
#include "game/npc/ai.h"

namespace game {
namespace {

std::string path_of(const engine::Transform* t) {
  return t ? fmt::format("'{}'", engine::object_path(t->object())) : "none";
}

}  // namespace

std::string_view npc_state(const AI& ai) {
  // The order of the tests decides: a dead NPC is "dead" even when disabled, and one with both
  // AttackTarget and Patrol running counts as attacking.
  if (const auto* r = ai.get_component<DamageReceiver>(); r && r->dead) return "dead";
  if (!ai.active_and_enabled()) return "stopped";
  if (ai.routine_running("AttackTarget")) return "attacking";
  if (ai.routine_running("Patrol")) return "patrolling";
  if (ai.routine_running("StandWatch")) return "standing watch";
  return "idle";
}

namespace {

class NpcTraceObserver : public engine::WorldService {
 public:
  void after_routines(engine::World& world) override {
    const uint64_t frame = world.time().frame;
    for (engine::SceneObject* o : world.objects()) {
      if (o->hidden()) continue;
      for (AI* ai : o->get_components<AI>()) look(*ai, frame);
    }
    // look stamps each AI it visits with this frame, so an older stamp marks one the loop did not
    // meet, such as one now hidden. If it comes back it is recorded anew, without trace lines.
    std::erase_if(seen_, [frame](const auto& kv) { return kv.second.frame != frame; });
  }

 private:
  struct Seen {
    engine::Ref<AI> ai;
    std::string state;
    // Kept only to compare addresses; the path in a trace line is built from the current pointer.
    const void* route = nullptr;
    const void* waypoint = nullptr;
    uint64_t frame = 0;
  };

  void look(const AI& ai, uint64_t frame) {
    Seen& s = seen_[&ai];
    const bool fresh = s.ai.get() != &ai;
    const std::string_view state = npc_state(ai);
    const WaypointGroup* route = ai.patrol.waypointGroup.get();
    const engine::Transform* waypoint = ai.patrol.curWayPoint.get();
    const auto& o = ai.object();
    if (fresh) {
      s = Seen{engine::Ref<AI>(const_cast<AI*>(&ai)), std::string(state), route, waypoint, frame};
      return;  // what an NPC starts with is not a change
    }
    s.frame = frame;
    if (state != s.state) {
      engine::trace_object(engine::TraceKind::Npc, o, state == "dead" ? std::string("died") : fmt::format("state {}", state));
      s.state = state;
    }
    if (route != s.route) {
      engine::trace_object(engine::TraceKind::Npc, o, "route " + path_of(route ? &route->transform() : nullptr));
      s.route = route;
    }
    if (waypoint != s.waypoint) {
      engine::trace_object(engine::TraceKind::Npc, o, "waypoint " + path_of(waypoint));
      s.waypoint = waypoint;
    }
  }

  std::unordered_map<const AI*, Seen> seen_;
};

}  // namespace

void trace_npc_target(const AI& ai, const engine::Transform* next, std::string_view why) {
  if (!engine::trace_on(engine::TraceKind::Npc) || ai.perception.target.get() == next) return;
  engine::trace_object(engine::TraceKind::Npc, ai.object(), fmt::format("target {} ({})", path_of(next), why));
}

void install_npc_trace(engine::World& world) {
  if (engine::trace_on(engine::TraceKind::Npc)) world.add_service(std::make_unique<NpcTraceObserver>());
}

}  // namespace game
