// The agent's calls, placement on the mesh and path planning. Its movement is in
// nav_agent_motion.cpp.
#include "engine/nav/nav_agent.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent_state.h"
#include "engine/nav/nav_detail.h"
#include "engine/nav/navigation.h"

namespace engine {

namespace {
// How far from the agent's point a polygon may be for the agent to be put on it.
constexpr float kPlaceExtents[3] = {1.0f, 2.0f, 1.0f};
// How far from a destination a polygon may be for the destination to count as reachable.
constexpr float kTargetExtents[3] = {2.0f, 4.0f, 2.0f};
constexpr float kSameDestination = 1e-3f;  // m
}  // namespace

void NavAgent::describe(TypeInfo<NavAgent>& t) {
  t.field("speed", &NavAgent::speed)
      .min(0)
      .field("acceleration", &NavAgent::acceleration)
      .min(0)
      .field("angular_speed", &NavAgent::angular_speed)
      .min(0)
      .field("stopping_distance", &NavAgent::stopping_distance)
      .min(0)
      .field("radius", &NavAgent::radius)
      .min(0)
      .field("height", &NavAgent::height)
      .min(0)
      .field("base_offset", &NavAgent::base_offset)
      .field("auto_traverse_links", &NavAgent::auto_traverse_links)
      .field("update_rotation", &NavAgent::update_rotation)
      .property("area_mask", &NavAgent::area_mask, &NavAgent::set_area_mask);
  t.op("set_stopped", &NavAgent::set_stopped)
      .op("reset_path", &NavAgent::reset_path)
      .op("complete_link", &NavAgent::complete_link);
}

NavAgent::NavAgent() : state_(std::make_unique<NavAgentState>()) {
  state_->corridor.init(kAgentMaxPath);
  state_->filter.setIncludeFlags(nav_include_flags(area_mask_));
  state_->filter.setExcludeFlags(0);
}

NavAgent::~NavAgent() = default;

Navigation* NavAgent::navigation() const { return world().find_service<Navigation>(); }

bool NavAgent::usable() const { return active_and_enabled() && state_->placed; }

void NavAgent::log_ignored(std::string_view operation) {
  if (logged_ignored_) return;
  logged_ignored_ = true;
  log_warningf("NavAgent on '{}': {} ignored, the agent is {}", object().name(), operation,
               active_and_enabled() ? "not on the navmesh" : "disabled");
}

glm::vec3 NavAgent::foot() const { return transform().position() - glm::vec3(0, base_offset, 0); }

// ---------------------------------------------------------------- settings and calls

void NavAgent::set_area_mask(int32_t mask) {
  // Touches nothing but this agent: scene files set it before the agent is in a world.
  area_mask_ = mask;
  end_rest();
  state_->filter_dirty = true;
  if (state_->has_path) state_->replan = true;
}

bool NavAgent::set_destination(const glm::vec3& target) {
  Navigation* nav = usable() ? navigation() : nullptr;
  if (!nav || !nav->mesh_data()) {
    log_ignored("set_destination");
    return false;
  }
  NavAgentState& st = *state_;
  const bool same = glm::length(target - destination_) < kSameDestination;
  destination_ = target;
  if (same && (st.has_path || st.replan)) return true;
  if (st.on_link) {
    // The corridor already runs past the link; plan from its far end.
    st.replan = true;
    return true;
  }
  return plan(*nav);
}

void NavAgent::set_stopped(bool stopped) {
  if (!usable()) {
    log_ignored(stopped ? "stop" : "resume");
    return;
  }
  stopped_ = stopped;
}

bool NavAgent::has_path() const { return usable() && state_->has_path; }

NavPathStatus NavAgent::path_status() const { return usable() ? state_->status : NavPathStatus::None; }

glm::vec3 NavAgent::velocity() const { return usable() ? state_->velocity : glm::vec3(0); }

bool NavAgent::on_navmesh() const { return usable(); }

bool NavAgent::on_link() const { return usable() && state_->on_link; }

std::optional<NavLinkData> NavAgent::current_link() const {
  if (!on_link()) return std::nullopt;
  return state_->link;
}

void NavAgent::reset_path() {
  NavAgentState& st = *state_;
  end_rest();
  st.corners.valid = false;
  st.has_path = false;
  st.replan = false;
  st.status = NavPathStatus::None;
  st.steer_velocity = glm::vec3(0);
  if (!st.on_link) st.velocity = glm::vec3(0);
  // Off a link the corridor starts at the agent; on one, at the link's far end.
  if (st.placed) {
    if (Navigation* nav = navigation(); nav && nav->mesh_data()) sync_corridor(st, *nav->mesh_data()->query);
    st.corridor.reset(st.corridor.getFirstPoly(), st.corridor.getPos());
  }
  st.corridor_behind = false;
}

float NavAgent::remaining_distance() const {
  const NavAgentState& st = *state_;
  Navigation* nav = usable() && st.has_path ? navigation() : nullptr;
  NavMeshData* m = nav ? nav->mesh_data() : nullptr;
  if (!m) return 0;
  sync_corridor(*state_, *m->query);
  float d = 0;
  if (st.on_link) d += glm::length(st.link.end - st.pos);
  constexpr int kMaxPoints = 64;
  float pts[kMaxPoints * 3];
  int n = 0;
  const dtStatus s = m->query->findStraightPath(st.corridor.getPos(), st.corridor.getTarget(), st.corridor.getPath(),
                                                st.corridor.getPathCount(), pts, nullptr, nullptr, &n, kMaxPoints);
  if (dtStatusFailed(s)) return d;
  if (n == kMaxPoints) return std::numeric_limits<float>::infinity();  // longer than we measure
  glm::vec3 from = to_vec3(st.corridor.getPos());
  for (int i = 0; i < n; ++i) {
    const glm::vec3 p = to_vec3(&pts[i * 3]);
    d += glm::length(p - from);
    from = p;
  }
  return d;
}

void NavAgent::complete_link() {
  NavAgentState& st = *state_;
  if (!usable() || !st.on_link) return;
  st.pos = st.link.end;
  st.velocity = glm::vec3(0);
  finish_link();
  write_transform();
}

bool NavAgent::warp(const glm::vec3& position) {
  // Unlike the other calls, a warp is how an agent that is off the mesh gets back onto it.
  Navigation* nav = active_and_enabled() ? navigation() : nullptr;
  if (!nav || !nav->mesh_data()) {
    log_ignored("warp");
    return false;
  }
  NavAgentState& st = *state_;
  // Try first, so that a failed warp leaves the agent where it was.
  float nearest[3];
  dtPolyRef ref = 0;
  dtQueryFilter any;
  any.setIncludeFlags(0xffff);
  const dtStatus s = nav->mesh_data()->query->findNearestPoly(ptr(position), kPlaceExtents, &any, &ref, nearest);
  if (dtStatusFailed(s) || ref == 0) return false;
  const bool had_path = st.placed && (st.has_path || st.replan);
  place_at(*nav, position);
  if (had_path) plan(*nav);
  return true;
}

// ---------------------------------------------------------------- lifecycle and placement

void NavAgent::on_enable() {
  if (Navigation* nav = navigation()) {
    nav->add_agent(*this);
    update_filter(*nav);
    place_at(*nav, foot());
  }
}

void NavAgent::on_disable() {
  leave_mesh();
  if (Navigation* nav = navigation()) nav->remove_agent(*this);
}

void NavAgent::update_filter(Navigation& nav) {
  dtQueryFilter& f = state_->filter;
  f.setIncludeFlags(nav_include_flags(area_mask_));
  f.setExcludeFlags(0);
  for (int a = 0; a < kNavAreaCount; ++a) f.setAreaCost(a, nav.area_cost(a));
  state_->filter_dirty = false;
  state_->corners.valid = false;
  end_rest();
}

bool NavAgent::place_at(Navigation& nav, const glm::vec3& at) {
  NavAgentState& st = *state_;
  leave_mesh();
  NavMeshData* m = nav.mesh_data();
  if (!m) return false;
  // Any area will do to stand on; the mask only limits where the agent may go.
  dtQueryFilter any;
  any.setIncludeFlags(0xffff);
  float nearest[3];
  dtPolyRef ref = 0;
  const dtStatus s = m->query->findNearestPoly(ptr(at), kPlaceExtents, &any, &ref, nearest);
  if (dtStatusFailed(s) || ref == 0) {
    st.place_epoch = world().transform_epoch();
    return false;
  }
  st.corridor.reset(ref, nearest);
  st.corridor_behind = false;
  st.corners.valid = false;
  st.pos = to_vec3(nearest);
  st.placed = true;
  logged_ignored_ = false;
  write_transform();
  return true;
}

void NavAgent::leave_mesh() {
  NavAgentState& st = *state_;
  end_rest();
  st.corners.valid = false;
  st.corridor_behind = false;
  st.placed = false;
  st.has_path = false;
  st.replan = false;
  st.status = NavPathStatus::None;
  st.on_link = false;
  st.crossing = false;
  st.link = NavLinkData{};
  st.steer_velocity = glm::vec3(0);
  st.velocity = glm::vec3(0);
}

void NavAgent::mesh_changed(Navigation& nav) {
  update_filter(nav);
  if (!active_and_enabled()) {
    leave_mesh();
    return;
  }
  // The old mesh's polygons are gone: stand on the new one and head for the same destination.
  const bool had_path = state_->placed && (state_->has_path || state_->replan);
  if (place_at(nav, foot()) && had_path) plan(nav);
}

bool NavAgent::plan(Navigation& nav) {
  NavAgentState& st = *state_;
  end_rest();
  NavMeshData* m = nav.mesh_data();
  ++nav.path_searches_;
  st.corners.valid = false;
  sync_corridor(st, *m->query);
  if (st.filter_dirty) update_filter(nav);
  st.replan = false;
  st.has_path = false;
  st.status = NavPathStatus::None;
  const dtPolyRef start = st.corridor.getFirstPoly();
  float start_pos[3] = {st.corridor.getPos()[0], st.corridor.getPos()[1], st.corridor.getPos()[2]};
  float target_pos[3];
  dtPolyRef target = 0;
  dtStatus s = m->query->findNearestPoly(ptr(destination_), kTargetExtents, &st.filter, &target, target_pos);
  if (dtStatusFailed(s) || target == 0 || start == 0) {
    st.corridor.reset(start, start_pos);
    return false;
  }
  dtPolyRef path[kAgentMaxPath];
  int n = 0;
  s = m->query->findPath(start, target, start_pos, target_pos, &st.filter, path, &n, kAgentMaxPath);
  if (dtStatusFailed(s) || n == 0) {
    st.corridor.reset(start, start_pos);
    return false;
  }
  if (path[n - 1] != target) {
    // Cannot get there: end the path at the point of its last polygon nearest the destination.
    m->query->closestPointOnPoly(path[n - 1], target_pos, target_pos, nullptr);
    st.status = NavPathStatus::Partial;
  } else {
    st.status = NavPathStatus::Complete;
  }
  st.corridor.setCorridor(target_pos, path, n);
  st.has_path = true;
  return true;
}

}  // namespace engine
