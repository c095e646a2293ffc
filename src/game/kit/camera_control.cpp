#include "game/kit/camera_control.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/kit/player_walker.h"
#include "game/kit/weapon_manager.h"

namespace game {

void CameraControl::describe(engine::TypeInfo<CameraControl>& t) {
  t.field("playerObj", &CameraControl::playerObj)
      .field("weaponObj", &CameraControl::weaponObj)
      .field("followPlayer", &CameraControl::followPlayer);
}

PlayerWalker* CameraControl::walker() const {
  engine::SceneObject* p = playerObj.get();
  return p ? p->get_component<PlayerWalker>() : nullptr;
}

WeaponManager* CameraControl::weapon_manager() const {
  engine::SceneObject* w = weaponObj.get();
  return w ? w->get_component_in_children<WeaponManager>(true) : nullptr;
}

void CameraControl::on_enable() { start_routine(Follow(), "Follow"); }

// Routines resume after every component's frame work, so the camera sees where the walker
// ended up this frame whatever the order the components were created in.
engine::Routine CameraControl::Follow() {
  for (;;) {
    follow_now();
    co_await engine::next_frame();
  }
}

void CameraControl::follow_now() {
  if (!followPlayer) return;
  const PlayerWalker* w = walker();
  if (!w) return;
  transform().set_position(w->eye_position());
}

CameraControl* main_camera_control(engine::World& world) {
  engine::Camera* camera = engine::main_camera(world);
  return camera ? camera->object().get_component<CameraControl>() : nullptr;
}

}  // namespace game
