#include "game/player/player_rig_parts.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/math/quat.h"
#include "engine/math/scalar.h"
#include "engine/math/vector.h"

namespace game {

using engine::Vec3;

namespace {
// A world without an input service (tools, some tests) simply has no mouse.
float axis_of(engine::World& world, std::string_view name) {
  const engine::Input* input = world.find_service<engine::Input>();
  return input ? input->axis(name) : 0.0f;
}
}  // namespace

// ---------------------------------------------------------------- playerrotate

void playerrotate::describe(engine::TypeInfo<playerrotate>& t) {
  t.field("climbing", &playerrotate::climbing)
      .field("ladderforward", &playerrotate::ladderforward)
      .field("sensitivityX", &playerrotate::sensitivityX)
      .field("climbturnspeed", &playerrotate::climbturnspeed)
      .min(0);
}

void playerrotate::on_frame() {
  engine::Transform& t = transform();
  if (climbing) {
    // Face the ladder, level; a ladder without a horizontal facing leaves the body as it is.
    const Vec3 flat = engine::normalise(Vec3(ladderforward.x, 0.0f, ladderforward.z));
    if (flat == Vec3(0.0f)) return;
    const float dt = world().time().delta;
    t.set_rotation(engine::slerp(t.rotation(), engine::look_rotation(flat), engine::clamp01(climbturnspeed * dt)));
    return;
  }
  const float turn = axis_of(world(), "Mouse X") * sensitivityX;
  if (turn != 0.0f) t.rotate_world(engine::kWorldUp, turn);
}

// ---------------------------------------------------------------- camerarotate

void camerarotate::describe(engine::TypeInfo<camerarotate>& t) {
  t.field("rotationY", &camerarotate::rotationY)
      .field("sensitivityY", &camerarotate::sensitivityY)
      .field("minimumY", &camerarotate::minimumY)
      .range(-90, 90)
      .field("maximumY", &camerarotate::maximumY)
      .range(-90, 90);
  t.op("dorecoil", &camerarotate::dorecoil);
}

void camerarotate::dorecoil(float recoil) { rotationY += recoil * world().time().delta * 20.0f; }

void camerarotate::on_frame() {
  rotationY += axis_of(world(), "Mouse Y") * sensitivityY;
  // A scene that swaps the limits gets the tighter reading rather than a view that snaps.
  const float lo = std::min(minimumY, maximumY), hi = std::max(minimumY, maximumY);
  rotationY = engine::clamp(rotationY, lo, hi);
  // Up is a negative turn about the local x axis in a left-handed, y-up frame.
  transform().set_local_rotation(engine::euler(-rotationY, 0.0f, 0.0f));
}

// ---------------------------------------------------------------- weaponselector

void weaponselector::describe(engine::TypeInfo<weaponselector>& t) {
  t.field("hideweapons", &weaponselector::hideweapons)
      .field("weapons", &weaponselector::weapons)
      .field("currentweapon", &weaponselector::currentweapon);
  t.op("selectweapon", &weaponselector::selectweapon);
}

void weaponselector::selectweapon(int32_t index) {
  if (index < 0 || index >= int32_t(std::ssize(weapons))) {
    engine::log_errorf("weaponselector on '{}': there is no weapon {} (the list holds {})", object().name(), index,
                       std::ssize(weapons));
    return;
  }
  currentweapon = index;
}

void weaponselector::on_frame() {
  // Setting an object to the state it has already is free, so this runs every frame.
  const int32_t n = int32_t(std::ssize(weapons));
  for (int32_t i = 0; i < n; ++i) {
    if (engine::SceneObject* w = weapons[size_t(i)].get()) w->set_active(!hideweapons && i == currentweapon);
  }
}

}  // namespace game
