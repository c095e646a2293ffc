/*
 * Drives the overlay's alpha when a level opens and when the player dies, then reloads the level.
 * The death fade is a routine known by its name, and that name is how the other methods tell
 * whether a fade is running and stop it. A missing image costs only the visuals: the wait and the
 * reload still happen.
 */
#include "game/kit/level_load_fade.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "platform/save/save_games.h"

namespace game {

void LevelLoadFade::describe(engine::TypeInfo<LevelLoadFade>& t) {
  t.field("ReloadScene", &LevelLoadFade::ReloadScene)
      .field("fadeTime", &LevelLoadFade::fadeTime)
      .min(0)
      .field("fadeInOnStart", &LevelLoadFade::fadeInOnStart)
      .field("fadeInTime", &LevelLoadFade::fadeInTime)
      .min(0)
      .field("fadeColor", &LevelLoadFade::fadeColor)
      .field("fadeImage", &LevelLoadFade::fadeImage);
  t.op("DeathFade", &LevelLoadFade::DeathFade).op("ReloadLevel", &LevelLoadFade::ReloadLevel);
}

// The assigned image wins over the one on this object. The flag keeps the error to one log line
// per component, since this is called for each fade.
engine::Image* LevelLoadFade::image() {
  engine::Image* i = fadeImage.get();
  if (!i) i = get_component<engine::Image>();
  if (!i && !warned_no_image_) {
    warned_no_image_ = true;
    engine::log_errorf("LevelLoadFade on '{}' has no fade image; the level reloads without a fade", object().name());
  }
  return i;
}

void LevelLoadFade::on_start() {
  // A death fade already running must not be wiped by the opening fade.
  if (fading_out()) return;
  engine::Image* i = image();
  if (!i) return;
  i->color = fadeColor;
  if (fadeInOnStart) {
    // Jumps to opaque in zero time first, so that the next call has something to fade from.
    i->cross_fade_alpha(1.0f, 0.0f, false);
    i->cross_fade_alpha(0.0f, fadeInTime, false);
  } else {
    i->cross_fade_alpha(0.0f, 0.0f, false);  // the overlay starts clear
  }
}

void LevelLoadFade::start_death_fade() {
  // A new fade starts from a clear screen; a restart during a fade carries on from where the
  // running one had got to.
  if (!fading_out()) {
    if (engine::Image* i = image()) i->cross_fade_alpha(0.0f, 0.0f, false);
  }
  // Stopping the old routine keeps a single fade alive, so one reload follows. This has to come
  // after the check above, which would otherwise find nothing running.
  stop_routines_named("DeathFade");
  start_routine(DeathFade(), "DeathFade");
}

bool LevelLoadFade::fading_out() const { return routine_running("DeathFade"); }

engine::Routine LevelLoadFade::DeathFade() {
  if (engine::Image* i = image()) {
    i->color = fadeColor;
    i->cross_fade_alpha(1.0f, fadeTime, false);
  }
  co_await engine::wait_seconds(fadeTime);
  if (ReloadScene) ReloadLevel();
}

void LevelLoadFade::ReloadLevel() {
  auto* scenes = world().find_service<engine::SceneManager>();
  if (!scenes) {
    engine::log_errorf("LevelLoadFade on '{}': no scene manager, the level cannot be reloaded", object().name());
    return;
  }
  // Save slot n belongs to the scene at build index n.
  const int slot = scenes->active_build_index();
  // With build index 3, a save in slot 3 is loaded; if that slot is empty or the index is
  // negative, the scene is loaded by name instead.
  if (auto* saves = world().find_service<platform::SaveGameSystem>(); saves && slot >= 0 && saves->has_saved_game(slot)) {
    saves->load_saved_game(slot);
    return;
  }
  const std::string& name = scenes->active_scene_name();
  if (name.empty()) {
    engine::log_errorf("LevelLoadFade on '{}': no scene is loaded, there is nothing to reload", object().name());
    return;
  }
  scenes->load(name);
}

}  // namespace game
