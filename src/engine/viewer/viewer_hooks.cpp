/*
 * Holds the callbacks that the game and the platform layer hang on a world, and runs them when the
 * viewer asks. A callback that was never set gives an empty or neutral answer instead of a call.
 */
#include "engine/viewer/viewer_hooks.h"

#include <algorithm>

namespace engine {

ViewerHooks& ViewerHooks::install(World& world) {
  if (ViewerHooks* h = world.find_service<ViewerHooks>()) return *h;
  return world.add_service(std::make_unique<ViewerHooks>());
}

ViewerHooks::OverlayId ViewerHooks::add_overlay(std::string name, OverlayFn draw) {
  const OverlayId id = next_id_++;
  overlays_.push_back({id, std::move(name), std::move(draw)});
  return id;
}

// Matching goes by id, not by position, so an id stays good after earlier overlays are erased.
bool ViewerHooks::remove_overlay(OverlayId id) {
  const auto it = std::find_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; });
  if (it == overlays_.end()) return false;
  overlays_.erase(it);
  return true;
}

void ViewerHooks::draw_overlays(World& world, DebugDraw& draw) const {
  // A copy, so that a callback that adds or removes overlays cannot pull the list out from
  // under this loop.
  const std::vector<Overlay> now = overlays_;
  static constexpr glm::vec4 kHeading{1.0f, 0.85f, 0.4f, 1.0f};
  for (const Overlay& o : now) {
    draw.panel_text(o.name, kHeading);
    if (o.draw) o.draw(world, draw);
  }
}

std::optional<ModalScreen> ViewerHooks::modal_screen(World& world) const {
  if (!modal_.screen) return std::nullopt;
  return modal_.screen(world);
}

// Asks the hook again instead of relying on the screen last drawn, so a click is dropped if the
// screen has since gone or no longer allows closing.
void ViewerHooks::close_modal(World& world) const {
  const std::optional<ModalScreen> s = modal_screen(world);
  if (s && s->can_close && modal_.close) modal_.close(world);
}

std::optional<glm::vec4> ViewerHooks::layer_color(std::string_view layer) const {
  const auto it = layer_colors_.find(layer);
  if (it == layer_colors_.end()) return std::nullopt;
  return it->second;
}

// Clamps the source's value: 1.7 gives 1, -0.2 gives 0.
float ViewerHooks::hurt(World& world) const {
  if (!hurt_) return 0.0f;
  const float h = hurt_(world);
  return h > 0 ? (h < 1 ? h : 1.0f) : 0.0f;  // NaN reads as unharmed
}

}  // namespace engine
