// What a world gives the bake: its navigation geometry, area volumes and links.
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_area_volume.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_link.h"
#include "engine/physics/collider.h"

namespace engine {

void NavBakeInput::add_triangles(const std::vector<glm::vec3>& verts, const std::vector<int32_t>& tris) {
  const auto offset = static_cast<int32_t>(vertices.size());
  const auto count = static_cast<int32_t>(verts.size());
  vertices.insert(vertices.end(), verts.begin(), verts.end());
  // A bad index stays bad (-1), so the bake reports it instead of drawing a wrong triangle.
  for (int32_t i : tris) indices.push_back(i >= 0 && i < count ? i + offset : -1);
}

namespace {

// Active as placed: every object up the chain is switched on. A scene's navmesh is baked
// before its objects come alive, when the world does not count them as active yet.
bool placed_active(const SceneObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    const SceneObject& p = t->object();
    if (!p.active_self() || p.hidden() || p.destroy_pending()) return false;
  }
  return true;
}

// The enabled components of type T on objects active as placed, in creation order.
template <typename T>
std::vector<T*> placed_components(const World& world) {
  std::vector<T*> out;
  for (SceneObject* o : world.objects()) {
    if (!placed_active(*o)) continue;
    for (T* c : o->get_components<T>()) {
      if (c->enabled()) out.push_back(c);
    }
  }
  return out;
}

}  // namespace

NavBakeInput gather_bake_input(World& world) {
  NavBakeInput in;
  std::vector<glm::vec3> verts;
  std::vector<int32_t> tris;
  for (Collider* c : placed_components<Collider>(world)) {
    if (!c->navigation_static || c->is_trigger()) continue;
    // Fresh buffers per collider, so its indices count from its own first vertex.
    verts.clear();
    tris.clear();
    c->append_world_triangles(verts, tris);
    in.add_triangles(verts, tris);
  }
  for (NavAreaVolume* v : placed_components<NavAreaVolume>(world)) {
    NavBakeVolume b;
    v->world_corners(b.corners);
    b.area = v->area;
    b.source = v->object().name();
    in.volumes.push_back(std::move(b));
  }
  for (NavLink* l : placed_components<NavLink>(world)) {
    NavBakeLink b;
    b.start = l->world_start();
    b.end = l->world_end();
    b.width = l->width;
    b.area = l->area;
    b.bidirectional = l->bidirectional;
    b.owner = l;
    b.source = l->object().name();
    in.links.push_back(std::move(b));
  }
  return in;
}

}  // namespace engine
