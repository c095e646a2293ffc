#pragma once
// Paints a laid-out user interface (ui_layout.h) with Dear ImGui's draw lists, behind the
// viewer's own panels: images (sprites as textures, tinted, with their drawn alpha), plain
// rectangles, button faces with a hover highlight, and texts aligned and wrapped in their
// rectangles. Needs a current OpenGL context and an ImGui frame in progress.
#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace engine {

struct UiFrame;
class Button;

class UiPainter {
 public:
  // `content_root` is where sprite files are read from; `font` the ImGui font for texts
  // (an ImFont*, kept opaque here).
  UiPainter(std::string content_root, void* font);
  ~UiPainter();

  // `hovered`: the button under a free pointer, highlighted when it is clickable.
  void paint(const UiFrame& frame, const Button* hovered);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
