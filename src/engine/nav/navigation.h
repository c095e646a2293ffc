#pragma once
// The navigation service: the world's navmesh (baked from its navigation geometry, area
// volumes and links), area look-ups, nearest-point search, and the agents it moves in the
// physics step.
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/project_settings.h"
#include "engine/core/world.h"
#include "engine/nav/nav_areas.h"
#include "engine/nav/nav_bake.h"

class dtNavMesh;

namespace engine {

class NavAgent;
struct NavMeshData;

class Navigation : public WorldService {
 public:
  explicit Navigation(World& world, NavBakeSettings settings = {});
  ~Navigation() override;
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  NavBakeSettings settings;  // used by the next bake

  // Bakes from the world's navigation input (gather_bake_input) and puts every enabled agent
  // back on the new mesh. A world without navigation geometry ends with no mesh. The time
  // taken is logged. Returns has_mesh().
  bool bake();
  // Bakes from prepared input (tools, tests).
  bool bake(const NavBakeInput& input);
  // Drops the mesh; every agent goes off it.
  void clear();

  bool has_mesh() const;
  int polygon_count() const;      // walkable polygons of the mesh
  int connected_link_count() const;  // baked links that reach the mesh at both ends
  int tile_count() const;  // tiles holding mesh: 1 for a level baked as one mesh, 0 without one
  // The baked Detour mesh, for tools that drive Detour themselves; null without a mesh.
  // Non-const because Detour's own calls take it so; reading it is all a caller may do.
  dtNavMesh* detour_mesh() const;

  // The point of the mesh nearest to `point`, among the polygons whose areas the mask admits,
  // when it lies within `radius` [Limit: >= 0] of it; nothing otherwise (and without a mesh).
  std::optional<glm::vec3> nearest_point(const glm::vec3& point, float radius, int32_t area_mask = kAllNavAreas) const;

  // The corners of the cheapest path from the mesh point nearest `from` to the one nearest `to`
  // (each within `radius`), ends included, over the areas the mask admits; nothing when an end
  // is off the mesh or no path joins them. A destination out of reach ends the path near it.
  std::optional<std::vector<glm::vec3>> path_corners(const glm::vec3& from, const glm::vec3& to, float radius,
                                                     int32_t area_mask = kAllNavAreas) const;

  // The index of the area named `name` in the project settings, looked up each call. An unknown
  // name gives nothing, and a warning the first time it is asked for. Without project settings,
  // or when they name no areas, the standard set-up (standard_nav_areas) is used.
  std::optional<int> area_index(std::string_view name) const;
  // The path cost of one metre in the area (1 for areas the settings do not list).
  float area_cost(int area) const;

  // Paths the agents have planned since the service began (a measure of the game's load).
  uint64_t path_searches() const { return path_searches_; }

  void physics_step(World& world, float dt) override;
  // A scene's navmesh is baked when its objects exist, before any of them comes alive.
  void scene_objects_created(World&) override { bake(); }

 private:
  friend class NavAgent;
  const std::vector<NavAreaSetting>& areas() const;
  bool lists(const NavAgent& agent) const;
  void add_agent(NavAgent& agent);
  void remove_agent(NavAgent& agent);
  NavMeshData* mesh_data() const { return mesh_.get(); }

  World& world_;
  std::unique_ptr<NavMeshData> mesh_;
  std::vector<Ref<NavAgent>> agents_;  // enabled agents, in the order they were enabled; empty places
                                       // are the removed ones, until the next step closes them
  mutable std::set<std::string, std::less<>> unknown_areas_logged_;
  mutable bool area_table_checked_ = false;
  uint64_t path_searches_ = 0;
};

}  // namespace engine
