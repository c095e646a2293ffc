#pragma once
// The `npc` trace: an NPC's state, target (and why it took it), route, waypoint and death.
// Targets are traced where they are chosen (one call before each assignment); the rest is
// compared once a frame by a world service, which only reads.
#include <memory>
#include <string_view>

#include "engine/core/world.h"

namespace engine {
class Transform;
}

namespace game {

class AI;

// Call before `ai.target = next`; `why`: "seen", "heard", "hit", "ordered", "lost", ...
void trace_npc_target(const AI& ai, const engine::Transform* next, std::string_view why);

// What the NPC is doing, by the routine that drives it: "attacking", "patrolling", "standing
// watch", "idle", "stopped" or "dead".
std::string_view npc_state(const AI& ai);

// Adds the service that traces states, routes, waypoints and deaths, when the npc kind is on.
void install_npc_trace(engine::World& world);

}  // namespace game
