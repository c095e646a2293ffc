#pragma once
// Spinning objects. Rotator turns its object about any of its own axes, forwards or
// backwards (opposite flags on one axis cancel out); rotate turns it about the world's
// vertical axis.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class Rotator final : public engine::Component {
  GAME_COMPONENT(Rotator)

 public:
  static void describe(engine::TypeInfo<Rotator>& t);

  float speed = 0.0f;  // degrees per second
  bool ForwardX = false;
  bool ForwardY = false;
  bool ForwardZ = false;
  bool ReverseX = false;
  bool ReverseY = false;
  bool ReverseZ = false;

 protected:
  void on_frame() override;
};

class rotate final : public engine::Component {
  GAME_COMPONENT(rotate)

 public:
  static void describe(engine::TypeInfo<rotate>& t);

  float speed = 0.0f;  // degrees per second about world up

 protected:
  void on_frame() override;
};

}  // namespace game
