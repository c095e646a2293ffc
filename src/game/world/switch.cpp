/*
 * Colours an object's glow from the Open flag, which the trigger hooks in the header set and
 * clear. Start-up finds the renderer and changes the shader of the shared material; each frame
 * then writes the emission colour to the renderer's own material. The two warned flags keep each
 * kind of failure to one log line.
 */
#include "game/world/switch.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/shader.h"

namespace game {

void Switch::describe(engine::TypeInfo<Switch>& t) {
  t.field("curr_obj", &Switch::curr_obj)
      .field("Open", &Switch::Open)
      .field("Open_color", &Switch::Open_color)
      .field("Close_color", &Switch::Close_color);
}

void Switch::on_start() {
  // Replaces whatever a level stored in the curr_obj field.
  curr_obj = get_component<engine::Renderer>();
  if (!curr_obj) {
    // Keeps on_frame from reporting the same missing renderer again.
    warned_renderer_ = true;
    engine::log_errorf("Switch on '{}' has no Renderer on its object: it cannot glow", object().name());
    return;
  }
  // The shared material's shader changes for every object that uses that material.
  const std::shared_ptr<engine::Material>& shared = curr_obj->shared_material();
  const engine::Shader* standard = engine::Shader::find(engine::Shader::kStandard);
  if (shared && standard) shared->set_shader(*standard);
}

void Switch::on_frame() {
  engine::Renderer* renderer = curr_obj.get();
  if (!renderer) {
    if (!warned_renderer_) {
      warned_renderer_ = true;
      engine::log_errorf("Switch on '{}' has lost its Renderer: it cannot glow", object().name());
    }
    return;
  }
  // The renderer's own copy: made once, so the glow touches this switch only.
  const std::shared_ptr<engine::Material>& own = renderer->material();
  // Looked up again each frame, so a material that turns up later glows without a restart.
  if (!own) {
    if (!warned_material_) {
      warned_material_ = true;
      engine::log_errorf("Switch on '{}': its Renderer has no material to glow with", object().name());
    }
    return;
  }
  const engine::Color c = engine::to_color(Open ? Open_color : Close_color);
  own->set_color("_EmissionColor", glm::vec4(c.r, c.g, c.b, c.a));
}

}  // namespace game
