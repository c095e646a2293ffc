/*
 * Gives the viewer a function that works out the hurt level from the first enabled KitPlayer it
 * finds.
 */
#include "game/presentation/pain_vignette.h"

#include <algorithm>

#include "engine/viewer/viewer_hooks.h"
#include "game/kit/kit_player.h"

namespace game {

void install_pain_vignette(engine::World& world) {
  engine::ViewerHooks::install(world).set_hurt_source([](engine::World& w) {
    for (const KitPlayer* p : w.find_components<KitPlayer>()) {
      if (!p->enabled()) continue;
      if (p->dead) return 1.0f;
      // 30 of 100 hit points give 0.7; the floor of 1 keeps a zero maximum from dividing by zero.
      return std::clamp(1.0f - p->hitPoints / std::max(p->maximumHitPoints, 1.0f), 0.0f, 1.0f);
    }
    return 0.0f;
  });
}

}  // namespace game
