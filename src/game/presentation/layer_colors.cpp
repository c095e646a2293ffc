/*
 * Fills the viewer's layer colours from a fixed list of layer names; this code sets nothing for a
 * layer that is not listed.
 */
#include "game/presentation/layer_colors.h"

#include <glm/vec4.hpp>

#include <string_view>

#include "engine/viewer/viewer_hooks.h"

namespace game {

void install_layer_colors(engine::World& world) {
  struct Entry {
    std::string_view layer;
    glm::vec4 color;
  };
  // The fourth number is the opacity: 0.55 for water and 0.35 for glass, 1 for the other layers.
  static constexpr Entry kColors[] = {
      {"Player", {0.45f, 0.6f, 0.9f, 1}},  {"NPC", {0.85f, 0.45f, 0.35f, 1}},
      {"Enemies", {0.85f, 0.3f, 0.3f, 1}}, {"Friends", {0.4f, 0.8f, 0.45f, 1}},
      {"Water", {0.2f, 0.4f, 0.8f, 0.55f}}, {"Doors", {0.6f, 0.45f, 0.3f, 1}},
      {"Props", {0.75f, 0.7f, 0.55f, 1}},  {"Glass", {0.7f, 0.85f, 0.9f, 0.35f}},
      {"Ladders", {0.65f, 0.55f, 0.35f, 1}},
  };
  engine::ViewerHooks& hooks = engine::ViewerHooks::install(world);
  for (const Entry& e : kColors) hooks.set_layer_color(std::string(e.layer), e.color);
}

}  // namespace game
