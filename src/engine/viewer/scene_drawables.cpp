/*
 * Reduces the world's renderers and solid colliders to one flat list of Drawable records, built
 * afresh on each call. gather_drawables walks the renderers first, then the colliders, dropping a
 * collider when a renderer or model already shows its object. add_renderer and add_collider both
 * express their source in the same unit-shape terms, so code that reads the list need not know
 * which one an entry came from. Sizes follow one convention: half extents or a radius in `scale`,
 * except for planes, which keep their full size.
 */
#include "engine/viewer/scene_drawables.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/project_settings.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh.h"
#include "engine/viewer/viewer_hooks.h"

namespace engine {

// The range check has to come before the lookup, because `layer` indexes the settings' layers
// directly. A missing service, a layer outside 0..31 or a name the hooks give no colour all end in
// the same grey.
glm::vec4 collider_color(World& world, int layer) {
  static constexpr glm::vec4 kNeutral{0.68f, 0.68f, 0.66f, 1};
  const ProjectSettings* settings = world.find_service<ProjectSettings>();
  const ViewerHooks* hooks = world.find_service<ViewerHooks>();
  if (!settings || !hooks || layer < 0 || layer >= 32) return kNeutral;
  return hooks->layer_color(settings->layers[size_t(layer)]).value_or(kNeutral);
}

namespace {

glm::vec3 abs3(const glm::vec3& v) { return glm::abs(v); }

// Reads shape, scale and cap, so it must run after they are set. A box of half extents (2, 1.5,
// 0.1) gives (-2, -1.5, -0.1); a capsule of radius 0.5 and cap 0.5 gives (-0.5, -1, -0.5). The
// plane halves its scale because it holds the full size.
glm::vec3 uv_corner(const Drawable& d) {
  switch (d.shape) {
    case Drawable::Shape::Plane: return {-0.5f * d.scale.x, 0, -0.5f * d.scale.z};
    case Drawable::Shape::Capsule: return -(d.scale + glm::vec3(0, d.cap, 0));
    case Drawable::Shape::Mesh: return {0, 0, 0};  // world triangles: the world's origin
    case Drawable::Shape::Box:
    case Drawable::Shape::Sphere: break;
  }
  return -d.scale;
}

void add_renderer(const Renderer& r, std::vector<Drawable>& out) {
  if (r.model) return;  // drawn by the model drawer
  Drawable d;
  const Transform& t = r.transform();
  d.position = t.position();
  d.rotation = t.rotation();
  // A mirrored object has a negative scale; sizes are taken without the sign so that extents and
  // radii stay positive.
  const glm::vec3 s = abs3(t.lossy_scale());
  d.color = r.color;
  if (const auto& m = r.drawn_material()) {
    d.color = m->color();
    const glm::vec4 e = m->get_color("_EmissionColor");
    d.emission = {e.x, e.y, e.z};
    d.base_texture = m->texture("_MainTex");
    d.normal_texture = m->texture("_BumpMap");
    const float tile = m->get_float("_TileSize");
    // NaN, infinity and anything up to 0.01 fall back to one metre, so the repeat length is always
    // a usable divisor.
    d.tile_size = std::isfinite(tile) && tile > 0.01f ? tile : 1.0f;
  }
  switch (r.mesh) {
    case MeshKind::Box:
      d.shape = Drawable::Shape::Box;
      d.scale = s * 0.5f;
      break;
    case MeshKind::Sphere:
      d.shape = Drawable::Shape::Sphere;
      // Each axis keeps its own half extent, so an unevenly scaled sphere is drawn as an
      // ellipsoid, while a sphere collider gets one radius for all three.
      d.scale = s * 0.5f;
      break;
    case MeshKind::Capsule: {
      // Radius 0.5 and height 2 before scaling, like the capsule collider's defaults.
      const float radius = 0.5f * std::max(s.x, s.z);
      const float height = 2.0f * s.y;
      d.shape = Drawable::Shape::Capsule;
      d.scale = glm::vec3(radius);
      // Scale (1, 1, 1) gives radius 0.5, height 2 and cap 0.5. Scale (2, 0.5, 2) gives radius 1
      // and height 1, so the cap would be -0.5; it stops at 0 and the capsule becomes a sphere.
      d.cap = std::max(0.0f, height * 0.5f - radius);
      break;
    }
    case MeshKind::Plane:
      d.shape = Drawable::Shape::Plane;
      d.scale = s;
      break;
  }
  d.uv_corner = uv_corner(d);
  out.push_back(d);
}

// Sets no pictures, so `uv_corner` is left at its default. Sizes come from the physics helpers,
// which keeps the drawn shape in step with them.
void add_collider(World& world, Collider& c, std::vector<Drawable>& out) {
  Drawable d;
  const ColliderPlacement p = c.world_placement();
  const ColliderShape shape = c.shape();
  d.position = p.position;
  d.rotation = p.rotation;
  d.color = collider_color(world, c.layer());
  switch (shape.kind) {
    case ColliderShape::Kind::Box:
      d.shape = Drawable::Shape::Box;
      d.scale = detail::world_box_half_extents(shape.size, p.scale);
      break;
    case ColliderShape::Kind::Sphere:
      d.shape = Drawable::Shape::Sphere;
      d.scale = glm::vec3(detail::world_sphere_radius(shape.radius, p.scale));
      break;
    case ColliderShape::Kind::Capsule: {
      const float radius = detail::world_capsule_radius(shape.radius, p.scale);
      const float height = detail::world_capsule_height(shape.height, p.scale);
      d.shape = Drawable::Shape::Capsule;
      d.scale = glm::vec3(radius);
      d.cap = std::max(0.0f, height * 0.5f - radius);
      break;
    }
    case ColliderShape::Kind::Mesh: {
      auto* mesh = dynamic_cast<MeshCollider*>(&c);
      if (!mesh || mesh->mesh_error()) return;  // a broken mesh is reported by physics
      d.shape = Drawable::Shape::Mesh;
      // The triangles are already in world space, so the placement must be the identity; the
      // collider's own would move them twice.
      d.position = {0, 0, 0};
      d.rotation = {1, 0, 0, 0};
      d.scale = {1, 1, 1};
      d.mesh = mesh;
      break;
    }
  }
  out.push_back(d);
}

// A model at or below the object (an NPC's skinned body under its capsule, a door's leaf under
// its hinge) is what the object looks like: drawing its collider too would hide it.
bool shows_model(const SceneObject& o) {
  // An inactive object ends the search for its whole subtree.
  if (!o.active_in_hierarchy()) return false;
  const auto* r = o.get_component<Renderer>();
  if (r && r->model && r->active_and_enabled()) return true;
  const auto* m = o.get_component<SkinnedMesh>();
  if (m && m->active_and_enabled()) return true;
  for (const Transform* c : o.transform().children())
    if (shows_model(c->object())) return true;
  return false;
}

}  // namespace

std::vector<Drawable> gather_drawables(World& world) {
  std::vector<Drawable> out;
  for (const Renderer* r : world.find_components<Renderer>()) add_renderer(*r, out);
  for (Collider* c : world.find_components<Collider>()) {
    if (c->is_trigger()) continue;
    const Renderer* shown = c->object().get_component<Renderer>();
    // A disabled renderer does not count, so its object's collider is drawn instead. This looks at
    // the object itself only: a plain box renderer on a child leaves the collider drawn, whereas a
    // model on a child hides it through shows_model.
    if (shown && shown->active_and_enabled()) continue;
    if (shows_model(c->object())) continue;
    add_collider(world, *c, out);
  }
  return out;
}

}  // namespace engine
