#pragma once
// The kit's camera control, on the main camera: it names the player object and the weapon
// object. Both are scene-set fields, available from creation, because NPC agents read them
// in their enable-time set-up.
//
// It also keeps the camera at the player's eye: after every frame's work (movement, look) it
// puts the camera at the player walker's eye point, lean included. The camera stays a root
// object of its own, so a moving platform may carry the player and the camera separately.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class PlayerWalker;
class WeaponManager;

class CameraControl : public engine::Component {
  GAME_COMPONENT(CameraControl)

 public:
  static void describe(engine::TypeInfo<CameraControl>& t);

  engine::Ref<engine::SceneObject> playerObj;  // carries KitPlayer and PlayerWalker
  engine::Ref<engine::SceneObject> weaponObj;  // has the WeaponManager in its children
  bool followPlayer = true;  // keep the camera at the walker's eye point (off for rigs that place it)

  // The walker on playerObj, or null.
  PlayerWalker* walker() const;
  // The weapon manager found in the children of weaponObj (inactive ones included), or null.
  WeaponManager* weapon_manager() const;
  // Puts the camera at the walker's eye point now.
  void follow_now();

 protected:
  void on_enable() override;

 private:
  engine::Routine Follow();
};

// The camera control on the world's main camera, or null.
CameraControl* main_camera_control(engine::World& world);

}  // namespace game
