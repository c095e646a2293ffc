#pragma once
// The viewer's own Dear ImGui panels: the debug overlay's panel and labels, the note shown
// while the world is frozen (F3), the loading screen and the modal screen. Called inside an ImGui frame; fonts are ImFont* kept opaque.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <string>

#include "engine/viewer/debug_draw.h"
#include "engine/viewer/viewer_hooks.h"

struct ImFont;

namespace engine {

// What the person chose this frame; acted on before the next frame runs.
struct PanelActions {
  bool close_modal = false;
};

void draw_debug_panel(const DebugDraw& draw, const glm::mat4& view_projection, glm::vec2 display, ImFont* font);
void draw_frozen_note(ImFont* font);
// "Loading" and the level's name over a bar whose bright segment runs along with `seconds`.
void draw_loading_screen(const std::string& scene_name, float seconds, ImFont* font, glm::vec2 display);
// "Level2" reads "Level 2": a number at the end of a scene's name gets a space before it.
std::string loading_title(const std::string& scene_name);
void draw_modal_screen(const ModalScreen& screen, PanelActions& actions, ImFont* font, glm::vec2 display);

}  // namespace engine
