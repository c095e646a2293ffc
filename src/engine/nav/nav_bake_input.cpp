// What a world gives the bake: its navigation geometry, area volumes and links.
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

NavBakeInput gather_bake_input(World& world) {
  NavBakeInput in;
  std::vector<glm::vec3> verts;
  std::vector<int32_t> tris;
  for (Collider* c : world.find_components<Collider>()) {
    if (!c->navigation_static || c->is_trigger) continue;
    // Fresh buffers per collider, so its indices count from its own first vertex.
    verts.clear();
    tris.clear();
    c->append_world_triangles(verts, tris);
    in.add_triangles(verts, tris);
  }
  for (NavAreaVolume* v : world.find_components<NavAreaVolume>()) {
    NavBakeVolume b;
    v->world_corners(b.corners);
    b.area = v->area;
    b.source = v->object().name();
    in.volumes.push_back(std::move(b));
  }
  for (NavLink* l : world.find_components<NavLink>()) {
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
