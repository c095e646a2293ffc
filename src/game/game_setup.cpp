#include "game/game_setup.h"

#include "engine/runtime/engine_setup.h"

namespace game {

void register_game_types() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::register_engine_modules();
}

}  // namespace game
