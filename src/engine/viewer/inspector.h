#pragma once
// The inspector (F2 in the viewer): the scene tree with each object's active flag, and the
// selected object's components with their registered fields, read live and edited in place
// where a field is a number, a flag or a text. Game code adds panels about the selected
// object through ViewerHooks (an NPC's state and ranges), which may also draw in the world.
#include <glm/vec2.hpp>

#include "engine/core/handle.h"
#include "engine/viewer/camera_view.h"
#include "engine/viewer/debug_draw.h"

namespace engine {

class World;
class SceneObject;
class ViewerHooks;

class Inspector {
 public:
  bool shown() const { return shown_; }
  void toggle() { shown_ = !shown_; }

  SceneObject* selected() const { return selected_.get(); }
  void select(SceneObject* object) { selected_ = Ref<SceneObject>(object); }
  // Selects what the view shows under the window point `at` (pixels, origin top left): the
  // nearest collider's object along the ray from the eye. Nothing there keeps the selection.
  void pick(World& world, const CameraView& view, glm::vec2 at, glm::vec2 display);

  // Draws the panels (between ImGui's NewFrame and Render); what the game's panels draw in the
  // world goes into `world_lines`.
  void draw(World& world, const ViewerHooks& hooks, DebugDraw& world_lines);

 private:
  void tree_node(SceneObject& object);
  void components(SceneObject& object);

  bool shown_ = false;
  Ref<SceneObject> selected_;
};

}  // namespace engine
