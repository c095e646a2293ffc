#pragma once
// Small scripted pieces the levels wire through event lists and scene start-up:
//   TeleportOrMoveObject puts one object at another's place and orientation, at once;
//   MoveTowardsObject glides its object towards another at a constant speed, lands on it
//     exactly and then follows it;
//   DestroySelectedComponents strips chosen components when the scene starts;
//   DisableAllChild hides every direct child of its object when the scene starts.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class TeleportOrMoveObject final : public engine::Component {
  GAME_COMPONENT(TeleportOrMoveObject)

 public:
  static void describe(engine::TypeInfo<TeleportOrMoveObject>& t);

  engine::Ref<engine::SceneObject> objectToMove;
  engine::Ref<engine::SceneObject> objectTarget;  // the place and orientation it goes to

  void MoveObject();
};

class MoveTowardsObject final : public engine::Component {
  GAME_COMPONENT(MoveTowardsObject)

 public:
  static void describe(engine::TypeInfo<MoveTowardsObject>& t);

  float speed = 1.0f;  // metres per second (a negative speed backs away)
  engine::Ref<engine::SceneObject> object1;  // the object travelled towards

 protected:
  void on_frame() override;
};

class DestroySelectedComponents final : public engine::Component {
  GAME_COMPONENT(DestroySelectedComponents)

 public:
  static void describe(engine::TypeInfo<DestroySelectedComponents>& t);

  std::vector<engine::Ref<engine::Component>> componentsToDestroy;  // empty entries are allowed

 protected:
  void on_start() override;
};

class DisableAllChild final : public engine::Component {
  GAME_COMPONENT(DisableAllChild)

 public:
  static void describe(engine::TypeInfo<DisableAllChild>&) {}

 protected:
  void on_start() override;
};

}  // namespace game
