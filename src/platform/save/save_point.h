#pragma once
// SavePoint: a checkpoint that scenes bind to event lists and triggers. `Save` writes the
// game into the slot of the active scene (or `slot`, which must then be that scene's build
// index; the save-game system refuses any other) naming `spawn_name` as the spawn point.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace platform {

class SavePoint : public engine::Component {
  GAME_COMPONENT(SavePoint)

 public:
  static void describe(engine::TypeInfo<SavePoint>& t);

  int32_t slot = -1;       // [Limit: >= -1] -1: the active scene's build index
  std::string spawn_name;  // spawn point of a load from this save; empty: none

  void Save();

 private:
  bool reported_missing_ = false;
};

}  // namespace platform
