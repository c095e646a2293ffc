#pragma once
// A climb link's ladder helper, on the link's object: while an NPC climbs a link of its area,
// the helper turns the climber towards the ladder's own facing and keeps its climbing sound on.
#include <string>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {
class AudioSource;
class NavAgent;
}  // namespace engine

namespace game {

class AILinkLadder : public engine::Component {
  GAME_COMPONENT(AILinkLadder)

 public:
  static void describe(engine::TypeInfo<AILinkLadder>& t);

  engine::Ref<engine::Transform> target;       // the orientation a climber takes
  bool Climbing = false;
  bool AgentAssigned = false;
  float rotationSpeed = 15;                    // slerp factor per second
  engine::Ref<engine::SceneObject> NPC;        // the climbing NPC, handed over by its brain
  engine::Ref<engine::NavAgent> agent;         // its navigation agent
  engine::Ref<engine::AudioSource> ClimbSource;  // enabled while an NPC is assigned
  std::string Area = "ClimbHuman";             // the navigation area of the climb

 protected:
  void on_frame() override;
};

}  // namespace game
