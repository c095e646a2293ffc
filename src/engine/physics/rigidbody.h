#pragma once
// A body: the object (with the colliders on it and on its children that carry no body of
// their own) takes part in trigger events. A kinematic body is moved by code or an agent; a
// non-kinematic one flies on its velocity under gravity, each physics step, and stops where
// its box, sphere and capsule colliders touch something solid. That is all thrown objects
// need; there is no rotation, bounce or friction.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

class Physics;

class Rigidbody final : public Component {
  GAME_COMPONENT(Rigidbody)

 public:
  static void describe(TypeInfo<Rigidbody>& t);
  ~Rigidbody() override;

  bool kinematic() const { return kinematic_; }
  void set_kinematic(bool kinematic);
  bool use_gravity = true;
  glm::vec3 velocity{0, 0, 0};  // metres per second; cleared when the body stops at a contact

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  friend class Physics;
  Physics* physics_ = nullptr;  // set while registered
  bool kinematic_ = false;
};

}  // namespace engine
