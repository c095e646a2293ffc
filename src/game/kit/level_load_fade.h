#pragma once
// The kit's level-load fade, on a full-screen overlay image. When a level starts it fades the
// overlay out from black; the death fade (and a level restart) fades it to black over
// `fadeTime` and then, while `ReloadScene` is true, reloads the level: from the save slot of
// the scene's build index when that slot holds a saved game, otherwise the current scene by
// name. The flag is read when the fade ends, so the game-over flow can cancel the reload
// while the screen goes dark.
//
// The fade runs as a routine of this component, so deactivating the fade's object ends it.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace engine {
class Image;
}

namespace game {

class LevelLoadFade : public engine::Component {
  GAME_COMPONENT(LevelLoadFade)

 public:
  static void describe(engine::TypeInfo<LevelLoadFade>& t);

  bool ReloadScene = true;
  float fadeTime = 1.2f;          // seconds of game time to black [Limit: >= 0]
  bool fadeInOnStart = true;      // the level opens out of black
  float fadeInTime = 1.2f;        // seconds [Limit: >= 0]
  engine::Color fadeColor{0.0f, 0.0f, 0.0f, 1.0f};
  engine::Ref<engine::Image> fadeImage;  // none: the image on this object

  // Starts the death fade from a clear screen, or takes over a running one from where it has
  // got to. Refused (logged) while the fade's object is inactive: the kit player's death
  // routine and restart activate it first.
  void start_death_fade();
  bool fading_out() const;
  // The reload the death fade ends with (also an operation for scenes).
  void ReloadLevel();

 protected:
  void on_start() override;

 private:
  engine::Routine DeathFade();
  engine::Image* image();
  bool warned_no_image_ = false;
};

}  // namespace game
