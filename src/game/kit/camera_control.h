#pragma once
// The kit's camera control, on the main camera: it names the player object and the weapon
// object. Both are scene-set fields, available from creation, because NPC agents read them
// in their enable-time set-up.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class CameraControl : public engine::Component {
  GAME_COMPONENT(CameraControl)

 public:
  static void describe(engine::TypeInfo<CameraControl>& t);

  engine::Ref<engine::SceneObject> playerObj;  // carries KitPlayer and PlayerWalker
  engine::Ref<engine::SceneObject> weaponObj;  // has the WeaponManager in its children
};

// The camera control on the world's main camera, or null.
CameraControl* main_camera_control(engine::World& world);

}  // namespace game
