#pragma once
// A bare chaser: steers the navigation agent on its own object straight at the player, every
// frame.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {
class NavAgent;
}

namespace game {

class EnemyController : public engine::Component {
  GAME_COMPONENT(EnemyController)

 public:
  static void describe(engine::TypeInfo<EnemyController>& t);

  engine::Ref<engine::NavAgent> nmAgent;   // found before the first frame
  engine::Ref<engine::SceneObject> player;  // set in the scene

 protected:
  void on_start() override;
  void on_frame() override;
};

}  // namespace game
