/*
 * Serves one climber at a time. The NPC's climb step in link_steps stores the NPC here while
 * AgentAssigned is false; the frame step then fetches its agent, switches the sound on and turns
 * it towards the target while it climbs. Once the agent is off the link, everything is reset for
 * the next climber.
 */
#include "game/npc/ai_link_ladder.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/quat.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_link.h"
#include "engine/nav/navigation.h"

namespace game {

void AILinkLadder::describe(engine::TypeInfo<AILinkLadder>& t) {
  t.field("target", &AILinkLadder::target)
      .field("Climbing", &AILinkLadder::Climbing)
      .field("AgentAssigned", &AILinkLadder::AgentAssigned)
      .field("rotationSpeed", &AILinkLadder::rotationSpeed)
      .field("NPC", &AILinkLadder::NPC)
      .field("agent", &AILinkLadder::agent)
      .field("ClimbSource", &AILinkLadder::ClimbSource)
      .field("Area", &AILinkLadder::Area);
}

void AILinkLadder::on_frame() {
  // AgentAssigned makes this run once per climber and also keeps climb_step from handing over
  // another NPC meanwhile.
  if (NPC && !AgentAssigned) {
    agent = NPC->get_component<engine::NavAgent>();
    AgentAssigned = true;
    if (engine::AudioSource* s = ClimbSource.get()) s->set_enabled(true);
  }
  engine::NavAgent* a = agent.get();
  if (!a) return;

  // A climber that died or lost its agent counts as off the link.
  const std::optional<engine::NavLinkData> link = a->on_link() ? a->current_link() : std::nullopt;
  if (link) {
    const engine::NavLink* owner = link->owner.get();
    const engine::Navigation* nav = world().find_service<engine::Navigation>();
    const std::optional<int> area = nav ? nav->area_index(Area) : std::nullopt;
    // Only ever raised here: once set, Climbing holds until the agent leaves the link. An area
    // name the navigation doesn't know leaves it as it was.
    if (owner && area && owner->area == *area) Climbing = true;
  } else {
    Climbing = false;
    // Clearing this lets climb_step hand over the next NPC. NPC has to be cleared as well, or the
    // next frame would assign the same one again.
    AgentAssigned = false;
    agent = nullptr;
    NPC = nullptr;
    if (engine::AudioSource* s = ClimbSource.get()) s->set_enabled(false);
    return;
  }

  if (Climbing && target) {
    engine::Transform& climber = a->transform();
    // Starts from the current rotation each frame, so the turn slows as it closes in: at 15 per
    // second and a frame of 1/60 s the factor is 0.25, a quarter of the angle still left.
    climber.set_rotation(
        engine::slerp(climber.rotation(), target->rotation(), rotationSpeed * world().time().delta));
  }
}

}  // namespace game
