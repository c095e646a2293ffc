#pragma once
// The first-person player rig's look and weapon pieces, which the player controller drives:
// playerrotate turns the body about the vertical (mouse, or the ladder's facing while
// climbing), camerarotate tilts the view up and down and takes weapon-style recoil, and
// weaponselector shows the weapon in hand unless the controller hides the weapons.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace game {

// On the player's own object, next to the controller.
class playerrotate final : public engine::Component {
  GAME_COMPONENT(playerrotate)

 public:
  static void describe(engine::TypeInfo<playerrotate>& t);

  bool climbing = false;                // set by the controller while it climbs a ladder
  engine::Vec3 ladderforward{0, 0, 0};  // the ladder's facing while climbing (world space)
  float sensitivityX = 5.0f;            // degrees of yaw per unit of "Mouse X"
  float climbturnspeed = 10.0f;         // how fast the body swings round to face the ladder, per second [Limit: >= 0]

 protected:
  void on_frame() override;
};

// On the view object (the controller's recoil camera).
class camerarotate final : public engine::Component {
  GAME_COMPONENT(camerarotate)

 public:
  static void describe(engine::TypeInfo<camerarotate>& t);

  float rotationY = 0.0f;     // pitch in degrees, up positive
  float sensitivityY = 5.0f;  // degrees of pitch per unit of "Mouse Y"
  float minimumY = -60.0f;    // lowest pitch, degrees [Limit: -90..90]
  float maximumY = 60.0f;     // highest pitch, degrees [Limit: -90..90, >= minimumY]

  // The named message "dorecoil": kicks the view up by recoil x frame time x 20 degrees.
  void dorecoil(float recoil);

 protected:
  void on_frame() override;
};

// On the player's own object, next to the controller.
class weaponselector final : public engine::Component {
  GAME_COMPONENT(weaponselector)

 public:
  static void describe(engine::TypeInfo<weaponselector>& t);

  bool hideweapons = false;  // set by the controller while it climbs
  std::vector<engine::Ref<engine::SceneObject>> weapons;  // the weapon models, one shown at a time
  int32_t currentweapon = 0;  // index into weapons of the one in hand

  // Takes weapon `index` in hand; an index outside the list is refused with an error line.
  void selectweapon(int32_t index);

 protected:
  void on_frame() override;
};

}  // namespace game
