#pragma once
// The viewer's own Dear ImGui panels: the debug overlay's panel and labels, the pause menu
// and the modal screen. Called inside an ImGui frame; fonts are ImFont* kept opaque.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/viewer/debug_draw.h"
#include "engine/viewer/viewer_hooks.h"

struct ImFont;

namespace engine {

// What the person chose this frame; acted on before the next frame runs.
struct PanelActions {
  bool resume = false;
  bool quit = false;
  bool close_modal = false;
};

void draw_debug_panel(const DebugDraw& draw, const glm::mat4& view_projection, glm::vec2 display, ImFont* font);
void draw_pause_menu(PanelActions& actions, ImFont* title_font, ImFont* font);
void draw_modal_screen(const ModalScreen& screen, PanelActions& actions, ImFont* font, glm::vec2 display);

}  // namespace engine
