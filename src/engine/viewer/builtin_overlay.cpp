/*
 * Builds the callback that writes status lines into the debug panel and outlines the trigger
 * colliders. It reads the world and the ViewerStats afresh on each call and keeps nothing between
 * calls.
 */
#include "engine/viewer/builtin_overlay.h"

#include <fmt/format.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_manager.h"

namespace engine {

OverlayFn make_builtin_overlay(const ViewerStats& stats) {
  // Captured by reference so that each call shows the viewer's current numbers; a copy would
  // freeze them at the moment the callback was made.
  return [&stats](World& world, DebugDraw& d) {
    const Time& t = world.time();
    // A frame time of 0 shows as 0 fps instead of dividing by zero; 0.02 s shows as 50 fps (20.0
    // ms).
    const float fps = stats.frame_time > 0 ? 1.0f / stats.frame_time : 0.0f;
    d.panel_text(fmt::format("{:.0f} fps ({:.1f} ms)", fps, stats.frame_time * 1000.0f));
    if (const SceneManager* s = world.find_service<SceneManager>()) d.panel_text("scene " + s->active_scene_name());
    d.panel_text(fmt::format("game time {:.2f} s, time scale {:g}", t.time, t.time_scale));
    d.panel_text(fmt::format("view: {} at ({:.2f}, {:.2f}, {:.2f})", stats.view_source, stats.eye.x, stats.eye.y,
                             stats.eye.z));
    d.panel_text(fmt::format("{} shapes, {} lights{}; mouse {}", stats.drawables, stats.lights,
                             stats.default_light ? " (none in the scene: a default one)" : "",
                             stats.captured ? "captured" : "free"));
    int triggers = 0;
    std::vector<glm::vec3> v;
    std::vector<int32_t> i;
    for (const Collider* c : world.find_components<Collider>()) {
      if (!c->is_trigger()) continue;
      ++triggers;
      // Emptied for each trigger so that only its own triangles are drawn below; the vectors are
      // reused to spare an allocation per collider.
      v.clear();
      i.clear();
      c->append_world_triangles(v, i);
      d.wire_triangles(v, i, kTriggerWireColor);
    }
    if (triggers) d.panel_text(fmt::format("{} trigger volumes (green wire)", triggers));
  };
}

}  // namespace engine
