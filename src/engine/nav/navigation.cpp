/*
 * Holds one baked Detour navmesh, answers spatial and area queries against it, and steps the
 * listed agents over it. A bake replaces the mesh and then tells the agents, and until one
 * succeeds the queries return nothing or zero and the physics step does nothing. Queries turn the
 * caller's area mask into a Detour filter, and path costs come from the project's area table or
 * the standard one. Each agent stores its own place in the agent list, so adding, removing and
 * compacting must keep that index and the list in agreement.
 */
#include "engine/nav/navigation.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_detail.h"

namespace engine {
Navigation::Navigation(World& world, NavBakeSettings bake_settings) : settings(bake_settings), world_(world) {}

// Defined here because the header only forward-declares NavMeshData, and the unique_ptr needs the
// complete type to delete it.
Navigation::~Navigation() = default;

bool Navigation::bake() { return bake(gather_bake_input(world_)); }

bool Navigation::bake(const NavBakeInput& input) {
  const auto began = std::chrono::steady_clock::now();
  // The old mesh is freed here even if the bake returns null, so a failed bake leaves no mesh
  // rather than the previous one.
  mesh_ = build_navmesh(input, settings);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  if (mesh_) {
    const std::string summary = fmt::format("Navigation: baked {} polygons and {} of {} links", mesh_->polygon_count,
                                            mesh_->links_connected, mesh_->links.size());
    if (settings.log_timing) {
      log_infof("{} in {:.1f} ms", summary, ms);
    } else {
      log_info(summary);
    }
  } else if (input.indices.empty()) {
    log_info("Navigation: no navigation geometry in the scene, so no navmesh");
  }
  // Agents enabled before this service existed join now; every agent stands on the new mesh.
  for (NavAgent* a : world_.find_components<NavAgent>()) add_agent(*a);
  // A copy, so the loop stays valid if an agent's response adds to or empties places in agents_.
  std::vector<Ref<NavAgent>> agents = agents_;
  for (const Ref<NavAgent>& a : agents) {
    if (NavAgent* agent = a.get()) agent->mesh_changed(*this);
  }
  return has_mesh();
}

void Navigation::clear() {
  // The mesh goes first, so has_mesh() is already false when the agents are told to leave it.
  mesh_.reset();
  for (const Ref<NavAgent>& a : agents_) {
    if (NavAgent* agent = a.get()) agent->leave_mesh();
  }
}

bool Navigation::has_mesh() const { return mesh_ != nullptr; }

int Navigation::polygon_count() const { return mesh_ ? mesh_->polygon_count : 0; }

int Navigation::connected_link_count() const { return mesh_ ? mesh_->links_connected : 0; }

int Navigation::tile_count() const {
  if (!mesh_) return 0;
  const dtNavMesh& m = *mesh_->mesh;
  int n = 0;
  // Detour keeps a fixed array of tile slots; a slot without a header holds no tile.
  for (int i = 0; i < m.getMaxTiles(); ++i) n += m.getTile(i) && m.getTile(i)->header ? 1 : 0;
  return n;
}

// The pointer stays owned by this service and dangles after the next bake or clear().
dtNavMesh* Navigation::detour_mesh() const { return mesh_ ? mesh_->mesh.get() : nullptr; }

std::optional<glm::vec3> Navigation::nearest_point(const glm::vec3& point, float radius, int32_t area_mask) const {
  // Written as !(radius >= 0) so that NaN is refused along with negative values.
  if (!mesh_ || !(radius >= 0) || !std::isfinite(radius) || !std::isfinite(point.x) || !std::isfinite(point.y) ||
      !std::isfinite(point.z)) {
    return std::nullopt;
  }
  dtQueryFilter filter;
  filter.setIncludeFlags(nav_include_flags(area_mask));
  filter.setExcludeFlags(0);
  if (filter.getIncludeFlags() == 0) return std::nullopt;
  const float extents[3] = {radius, radius, radius};
  float nearest[3];
  dtPolyRef ref = 0;
  const dtStatus s = mesh_->query->findNearestPoly(ptr(point), extents, &filter, &ref, nearest);
  // Detour succeeds with no polygon when none is in range, and its box reaches beyond the radius.
  if (dtStatusFailed(s) || ref == 0) return std::nullopt;
  const glm::vec3 found = to_vec3(nearest);
  // With radius 1, a box corner lies about 1.73 away, so a hit there is dropped.
  if (glm::length(found - point) > radius) return std::nullopt;
  return found;
}

std::optional<std::vector<glm::vec3>> Navigation::path_corners(const glm::vec3& from, const glm::vec3& to, float radius,
                                                               int32_t area_mask) const {
  // Detour still reports success when a buffer fills, so a path beyond these limits comes back cut
  // short.
  constexpr int kMaxPolys = 4096, kMaxCorners = 1024;
  if (!mesh_ || !(radius >= 0)) return std::nullopt;
  dtQueryFilter filter;
  filter.setIncludeFlags(nav_include_flags(area_mask));
  filter.setExcludeFlags(0);
  // findPath minimises distance times area cost, so these decide which route counts as cheapest.
  for (int a = 0; a < kNavAreaCount; ++a) filter.setAreaCost(a, area_cost(a));
  const float extents[3] = {radius, radius, radius};
  dtPolyRef start = 0, end = 0;
  float start_at[3], end_at[3];
  dtNavMeshQuery& q = *mesh_->query;
  if (dtStatusFailed(q.findNearestPoly(ptr(from), extents, &filter, &start, start_at)) || start == 0) return std::nullopt;
  if (dtStatusFailed(q.findNearestPoly(ptr(to), extents, &filter, &end, end_at)) || end == 0) return std::nullopt;
  std::vector<dtPolyRef> polys(kMaxPolys);
  int npolys = 0;
  if (dtStatusFailed(q.findPath(start, end, start_at, end_at, &filter, polys.data(), &npolys, kMaxPolys)) || npolys == 0) {
    return std::nullopt;
  }
  std::vector<float> corners(size_t(kMaxCorners) * 3);
  int ncorners = 0;
  if (dtStatusFailed(q.findStraightPath(start_at, end_at, polys.data(), npolys, corners.data(), nullptr, nullptr,
                                        &ncorners, kMaxCorners))) {
    return std::nullopt;
  }
  std::vector<glm::vec3> out;
  for (int i = 0; i < ncorners; ++i) out.push_back(to_vec3(&corners[size_t(i) * 3]));
  return out;
}

const std::vector<NavAreaSetting>& Navigation::areas() const {
  static const std::vector<NavAreaSetting> standard = standard_nav_areas();
  const ProjectSettings* ps = world_.find_service<ProjectSettings>();
  const std::vector<NavAreaSetting>& table = ps && !ps->nav_areas.empty() ? ps->nav_areas : standard;
  // The table is checked once, at the first call that finds a non-empty project table; calls
  // before that don't use up the check. Bad entries stay in the table, so area_index() and
  // area_cost() must each guard against them.
  if (!area_table_checked_ && ps && !ps->nav_areas.empty()) {
    area_table_checked_ = true;
    for (const NavAreaSetting& a : table) {
      if (!nav_area_valid(a.index)) {
        log_errorf("Project settings: navigation area '{}' has index {}; areas are 0 to 15, so it is ignored", a.name,
                   a.index);
      } else if (!(a.cost > 0) || !std::isfinite(a.cost)) {
        log_errorf("Project settings: navigation area '{}' has cost {}; costs are above 0, so 1 is used", a.name,
                   a.cost);
      }
    }
  }
  return table;
}

std::optional<int> Navigation::area_index(std::string_view name) const {
  for (const NavAreaSetting& a : areas()) {
    // With duplicate names the first entry with a valid index wins.
    if (a.name == name && nav_area_valid(a.index)) return a.index;
  }
  if (unknown_areas_logged_.find(name) == unknown_areas_logged_.end()) {
    unknown_areas_logged_.emplace(name);
    log_warningf("Navigation: no navigation area is named '{}'", name);
  }
  return std::nullopt;
}

float Navigation::area_cost(int area) const {
  for (const NavAreaSetting& a : areas()) {
    if (a.index == area) return a.cost > 0 && std::isfinite(a.cost) ? a.cost : 1.0f;
  }
  return 1.0f;
}

bool Navigation::lists(const NavAgent& agent) const {
  // The stored index counts only if that place still refers back to this agent, so a stale index
  // reads as not listed and no search is needed.
  return agent.listed_at_ < agents_.size() && agents_[agent.listed_at_].get() == &agent;
}

void Navigation::add_agent(NavAgent& agent) {
  // Makes repeated calls harmless; bake() relies on this when it offers every agent it finds.
  if (lists(agent)) return;
  agent.listed_at_ = static_cast<uint32_t>(agents_.size());
  agents_.emplace_back(&agent);
}

void Navigation::remove_agent(NavAgent& agent) {
  // The place is emptied, not closed: the step closes the gaps as it walks the list, and so
  // the order stays the order of enabling.
  if (lists(agent)) agents_[agent.listed_at_] = nullptr;
  agent.listed_at_ = NavAgent::kUnlisted;
}

void Navigation::physics_step(World& /*world*/, float dt) {
  if (!mesh_) return;
  // Agents are dropped from the list once gone or off; the rest move up, in order. A step may
  // add agents (they go at the end and step in this pass) or remove one (its place empties).
  size_t kept = 0;
  // The size is read again on every pass because a step may append agents.
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavAgent* a = agents_[i].get();
    if (!a || !a->active_and_enabled()) {
      // Cleared only when the index names this very place, so a listing elsewhere is left alone.
      if (a && a->listed_at_ == i) a->listed_at_ = NavAgent::kUnlisted;
      continue;
    }
    // Places below kept hold agents already handled. From [A, empty, C, D], C moves to place 1 and
    // D to place 2, and the list ends with size 3.
    if (kept != i) {
      agents_[kept] = std::move(agents_[i]);
      a->listed_at_ = static_cast<uint32_t>(kept);
    }
    ++kept;
    // Runs after the move and the index update, so an agent removed during its own step empties
    // its new place.
    a->step(*this, dt);
  }
  agents_.resize(kept);
}

}  // namespace engine
