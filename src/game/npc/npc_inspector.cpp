/*
 * Adds an "NPC" panel to the viewer that presents the selected object's AI twice, as text lines
 * and as shapes in the world. install_npc_inspector() registers npc_panel() as the callback, which
 * reads the AI's current fields on each call and keeps nothing between calls.
 */
#include "game/npc/npc_inspector.h"

#include <fmt/format.h>

#include "engine/core/trace.h"
#include "engine/viewer/viewer_hooks.h"
#include "game/kit/waypoint_group.h"
#include "game/npc/ai.h"
#include "game/npc/npc_trace.h"

namespace game {
namespace {

constexpr glm::vec4 kHearing{1.0f, 0.85f, 0.2f, 1};
// Shared by the ranges text, the sight circle and the target line, so a change here recolours all
// three.
constexpr glm::vec4 kSight{1.0f, 0.3f, 0.25f, 1};
constexpr glm::vec4 kShooting{1.0f, 0.55f, 0.1f, 1};
constexpr glm::vec4 kRoute{0.3f, 0.8f, 1.0f, 1};

std::string name_of(const engine::Transform* t) { return t ? engine::object_path(t->object()) : "none"; }

void npc_panel(engine::World&, engine::SceneObject& selected, engine::DebugDraw& draw) {
  const AI* ai = selected.get_component<AI>();
  if (!ai) return;
  const engine::Vec3 at = ai->transform().position();
  draw.panel_text(fmt::format("state {}", npc_state(*ai)));
  draw.panel_text(fmt::format("faction {}", ai->combat.factionNum));
  draw.panel_text(fmt::format("target {}{}", name_of(ai->perception.target.get()),
                              ai->perception.targetVisible ? " (in sight)" : ""));
  // The group itself is tested before its transform is taken, because name_of() can only absorb a
  // null transform.
  draw.panel_text(fmt::format(
      "route {}", ai->patrol.waypointGroup.get() ? name_of(&ai->patrol.waypointGroup->transform()) : "none"));
  draw.panel_text(fmt::format("waypoint {}", name_of(ai->patrol.curWayPoint.get())));
  draw.panel_text(fmt::format("sight {:.1f} m, hearing {:.1f} m, shooting {:.1f} m", ai->perception.attackRangeAmt,
                              ai->perception.listenRange, ai->combat.shootRange),
                  kSight);
  draw.circle(at, ai->perception.attackRangeAmt, kSight, 64);
  draw.circle(at, ai->perception.listenRange, kHearing, 64);
  draw.circle(at, ai->combat.shootRange, kShooting, 48);
  // Starts at the eye, while the circles are centred on the NPC's position; it is drawn for any
  // current target, in sight or not.
  if (const engine::Transform* t = ai->perception.target.get()) draw.line(ai->eye_point(), t->position(), kSight);
  if (const engine::Transform* w = ai->patrol.curWayPoint.get()) {
    draw.line(at, w->position(), kRoute);
    draw.cross(w->position(), 0.4f, kRoute);
  }
}

}  // namespace

void install_npc_inspector(engine::World& world) {
  engine::ViewerHooks::install(world).add_inspector_panel("NPC", npc_panel);
}

}  // namespace game
