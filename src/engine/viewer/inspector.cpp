/*
 * Draws the scene tree and the selected object's components with ImGui, and selects objects by
 * casting a ray from the view. The tree and pick() both go through select(), and draw() looks the
 * selection up again each frame. Field edits go straight to the live component through its
 * registered FieldInfo. Panels from the hooks fill a DebugDraw, whose text is shown here and whose
 * lines and labels are passed on to the world.
 */
#include "engine/viewer/inspector.h"

#include <imgui.h>

#include <cmath>
#include <string>

#include "engine/core/field_text.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/viewer/viewer_hooks.h"

namespace engine {
namespace {

// An editor for the field when it is a number, a flag, a text or a vector; false when the
// field is only shown.
bool edit_field(Component& c, const FieldInfo& f) {
  // The value's stored type picks the widget. True means a widget was drawn, whether or not the
  // value changed, so the caller adds no text of its own.
  const FieldValue v = f.get(c);
  const char* label = f.name.c_str();
  if (const auto* b = v.as<bool>()) {
    bool now = *b;
    if (ImGui::Checkbox(label, &now)) f.set(c, FieldValue(now));
    return true;
  }
  if (const auto* i = v.as<int64_t>()) {
    // Enums and layer masks are also stored as integers, but are left to the caller to show as
    // text.
    if (f.type.kind == FieldKind::Enum || f.type.kind == FieldKind::LayerMask) return false;
    int64_t now = *i;
    // Written only on Enter, so half-typed numbers never reach the component.
    if (ImGui::InputScalar(label, ImGuiDataType_S64, &now, nullptr, nullptr, nullptr,
                           ImGuiInputTextFlags_EnterReturnsTrue)) {
      f.set(c, FieldValue(now));  // refused when out of the field's range: the field keeps its value
    }
    return true;
  }
  if (const auto* d = v.as<double>()) {
    double now = *d;
    if (ImGui::DragScalar(label, ImGuiDataType_Double, &now, 0.01f)) f.set(c, FieldValue(now));
    return true;
  }
  if (const auto* s = v.as<std::string>()) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s", s->c_str());
    if (ImGui::InputText(label, buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) {
      f.set(c, FieldValue(std::string(buffer)));
    }
    return true;
  }
  if (const auto* v3 = v.as<glm::vec3>()) {
    glm::vec3 now = *v3;
    if (ImGui::DragFloat3(label, &now.x, 0.01f)) f.set(c, FieldValue(now));
    return true;
  }
  return false;
}

}  // namespace

void Inspector::pick(World& world, const CameraView& view, glm::vec2 at, glm::vec2 display) {
  Physics* physics = world.find_service<Physics>();
  if (!physics || display.x <= 0 || display.y <= 0) return;
  // The ray through the pixel, in the eye's frame: +z ahead, +y up, +x right.
  const float tan_half = std::tan(glm::radians(view.field_of_view) * 0.5f);
  // The offsets lie on a plane one unit ahead of the eye. With a 60 degree view in a 1600 by 900
  // window, the point (1600, 450) gives x = 1 * 0.577 * 1.778 = 1.026 and y = 0.
  const float x = (at.x / display.x * 2 - 1) * tan_half * (display.x / display.y);
  const float y = (1 - at.y / display.y * 2) * tan_half;
  const Vec3 direction = glm::normalize(view.rotation * Vec3(x, y, 1));
  if (const auto hit = physics->raycast(view.position, direction, view.far_clip)) {
    if (SceneObject* o = hit->object.get()) select(o);
  }
}

void Inspector::tree_node(SceneObject& object) {
  // Every row uses the same "##active" and "##node" labels; the object's address keeps their ImGui
  // ids apart.
  ImGui::PushID(&object);
  bool active = object.active_self();
  if (ImGui::Checkbox("##active", &active)) object.set_active(active);
  ImGui::SameLine();
  const auto& children = object.transform().children();
  // Only the arrow opens a node, which leaves a click on the name free to select the object.
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
  // Greys the name of an object that is inactive itself or through a parent. The checkbox has
  // already been applied, so this test and the one that pops the colour agree.
  if (!object.active_in_hierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
  const bool open = ImGui::TreeNodeEx("##node", flags, "%s", object.name().c_str());
  if (!object.active_in_hierarchy()) ImGui::PopStyleColor();
  // Refers to the last item drawn, so it must follow TreeNodeEx directly. A click on the arrow
  // does not select.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) select(&object);
  if (open) {
    // A copy: a click may change the children while they are walked.
    const std::vector<Transform*> list(children.begin(), children.end());
    for (Transform* child : list) tree_node(child->object());
    ImGui::TreePop();
  }
  ImGui::PopID();
}

void Inspector::components(SceneObject& object) {
  for (const auto& c : object.components()) {
    const TypeInfoBase* type = TypeRegistry::instance().of(*c);
    ImGui::PushID(c.get());
    bool enabled = c->enabled();
    if (ImGui::Checkbox("##enabled", &enabled)) c->set_enabled(enabled);
    ImGui::SameLine();
    // A component without registered type information still gets its header and enabled box, but
    // no fields.
    if (ImGui::CollapsingHeader(std::string(c->type_name()).c_str(), ImGuiTreeNodeFlags_DefaultOpen) && type) {
      for (const FieldInfo* f : type->all_fields()) {
        if (edit_field(*c, *f)) continue;
        ImGui::TextDisabled("%s", f->name.c_str());
        ImGui::SameLine();
        ImGui::TextUnformatted(field_text(f->get(*c), f->type.kind).c_str());
      }
    }
    ImGui::PopID();
  }
}

void Inspector::draw(World& world, const ViewerHooks& hooks, DebugDraw& world_lines) {
  if (!shown_) return;
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(320, 520), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Scene")) {
    for (SceneObject* o : world.root_objects()) {
      if (!o->hidden()) tree_node(*o);
    }
  }
  // ImGui wants End() for each Begin(), even when Begin() returned false.
  ImGui::End();
  // Looked up after the tree is drawn, so a click there shows in this same frame.
  SceneObject* chosen = selected_.get();
  if (!chosen) return;
  ImGui::SetNextWindowPos(ImVec2(340, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(380, 520), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector")) {
    ImGui::Text("%s", chosen->name().c_str());
    ImGui::TextDisabled("tag %s, layer %d", chosen->tag().c_str(), chosen->layer());
    for (const auto& panel : hooks.inspector_panels()) {
      // A fresh DebugDraw for each panel shows whether that panel had anything to say about this
      // object.
      DebugDraw draw;
      panel.draw(world, *chosen, draw);
      if (draw.panel().empty() && draw.lines().empty()) continue;
      if (ImGui::CollapsingHeader(panel.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
        for (const auto& line : draw.panel()) {
          ImGui::TextColored(ImVec4(line.color.x, line.color.y, line.color.z, line.color.w), "%s", line.text.c_str());
        }
      }
      // Outside the header's test, so a collapsed panel still draws its lines in the world.
      for (const auto& l : draw.lines()) world_lines.line(l.a, l.b, l.color);
      for (const auto& l : draw.labels()) world_lines.label(l.at, l.text, l.color);
    }
    components(*chosen);
  }
  ImGui::End();
}

}  // namespace engine
