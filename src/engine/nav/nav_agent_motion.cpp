// The agent's movement in the physics step: along the path corridor, onto and across links.
#include <DetourCommon.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/quat.h"
#include "engine/math/same_bits.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_agent_state.h"
#include "engine/nav/nav_detail.h"
#include "engine/nav/navigation.h"

namespace engine {

namespace {
constexpr float kLinkReach = 0.1f;         // m; this near a link's start counts as at it
constexpr float kArriveTolerance = 0.01f;  // m
constexpr float kMovedByOthers = 1e-3f;    // m; a larger change of the object's position was not ours
constexpr float kTurnMinSpeed = 0.05f;     // m/s; slower motion does not turn the object

// Corners found afresh while the agent is this near the first (turning there, stopping, getting
// on a link), so that it meets the corner exactly as a fresh look would.
constexpr float kCornerNear = 0.25f;  // m
// How far off the straight line to the first corner the agent may have drifted (rounding, or
// its velocity still turning) for the corners to be reused.
constexpr float kOffLine = 1e-3f;  // m

float horizontal_length(const glm::vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

bool same_point(const float* a, const float* b) {
  return same_bits(a[0], b[0]) && same_bits(a[1], b[1]) && same_bits(a[2], b[2]);
}

// Whether the corners last found still are the corners from `pos` in `corridor`.
bool corners_hold(const NavCorners& c, const dtPathCorridor& corridor, const glm::vec3& pos) {
  if (!c.valid || c.count == 0 || (c.flags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)) return false;
  if (c.first_poly != corridor.getFirstPoly() || c.last_poly != corridor.getLastPoly() ||
      c.path_count != corridor.getPathCount() || !same_point(c.target, corridor.getTarget())) {
    return false;
  }
  const float ax = c.from.x, az = c.from.z;
  const float bx = c.verts[0] - ax, bz = c.verts[2] - az;  // from the first point to the corner
  const float px = pos.x - ax, pz = pos.z - az;
  const float len = std::sqrt(bx * bx + bz * bz);
  if (len <= kCornerNear) return false;
  const float along = (px * bx + pz * bz) / len;
  const float off = std::abs(bx * pz - bz * px) / len;
  return along >= 0 && along < len - kCornerNear && off <= kOffLine;
}

// The straightened path's first corners from the agent's point, into st.corners.
int find_corners(NavAgentState& st, NavMeshData& m) {
  NavCorners& c = st.corners;
  if (!corners_hold(c, st.corridor, st.pos)) {
    sync_corridor(st, *m.query);
    c.count = st.corridor.findCorners(c.verts, c.flags, c.polys, kMaxCorners, m.query.get(), &st.filter);
    c.valid = true;
    c.first_poly = st.corridor.getFirstPoly();
    c.last_poly = st.corridor.getLastPoly();
    c.path_count = st.corridor.getPathCount();
    std::copy_n(st.corridor.getTarget(), 3, c.target);
    c.from = st.pos;
  }
  return c.count;
}

// What the corridor's movePosition gives for a move that ends inside its first polygon (the
// point itself at the surface's height there; the polygons stay), without its search and
// merge: `pos` moves and the corridor's point follows when it is read (sync_corridor). False,
// changing nothing, for a move that leaves the polygon.
bool move_within_first_poly(NavAgentState& st, NavMeshData& m, const glm::vec3& to) {
  const dtPolyRef ref = st.corridor.getFirstPoly();
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (ref == 0 || dtStatusFailed(m.mesh->getTileAndPolyByRef(ref, &tile, &poly))) return false;
  if (poly->getType() != DT_POLYTYPE_GROUND || !std::isfinite(to.x) || !std::isfinite(to.y) || !std::isfinite(to.z)) {
    return false;
  }
  float verts[DT_VERTS_PER_POLYGON * 3];
  const int nv = poly->vertCount;
  for (int i = 0; i < nv; ++i) std::copy_n(&tile->verts[poly->verts[i] * 3], 3, &verts[i * 3]);
  if (!dtPointInPolygon(ptr(to), verts, nv)) return false;
  float h = st.pos.y;  // as movePosition: kept where the height is not found
  m.query->getPolyHeight(ref, ptr(to), &h);
  st.pos = glm::vec3(to.x, h, to.z);
  st.corridor_behind = true;
  return true;
}
}  // namespace

void NavAgent::step(Navigation& nav, float dt) {
  // At rest, every check below would pass and the step along the path would find it still at
  // rest (whatever changes the flags they read ends the rest), so its state is not read at all.
  if (still_at_rest(dt)) return;
  NavAgentState& st = *state_;
  if (!nav.mesh_data() || dt <= 0) return;
  if (st.filter_dirty) update_filter(nav);
  if (!st.placed) {
    // Off the mesh: try again whenever the object has been moved.
    if (transform().changed_since(st.place_epoch)) place_at(nav, foot());
    return;
  }
  if (st.on_link) {
    step_link(dt);
    return;
  }
  follow_external_move(nav);
  if (!st.placed) return;
  if (st.replan) plan(nav);
  if (!st.has_path) {
    st.steer_velocity = st.velocity = glm::vec3(0);
    return;
  }
  move_along_path(nav, dt);
}

void NavAgent::follow_external_move(Navigation& nav) {
  NavAgentState& st = *state_;
  if (glm::length(transform().position() - st.last_written) <= kMovedByOthers) return;
  // Something else moved the object (a script, its parent): stand where it is now and keep
  // heading for the destination from there.
  const bool had_path = st.has_path || st.replan;
  if (place_at(nav, foot()) && had_path) st.replan = true;
}

bool NavAgent::still_at_rest(float dt) const {
  const Rest& r = rest_;
  if (!r.valid || !stopped_) return false;
  return same_bits(r.dt, dt) && same_bits(r.speed, speed) && same_bits(r.acceleration, acceleration) &&
         same_bits(r.stopping_distance, stopping_distance) && same_bits(r.base_offset, base_offset) &&
         r.auto_traverse_links == auto_traverse_links && !transform().changed_since(r.epoch);
}

void NavAgent::move_along_path(Navigation& nav, float dt) {
  NavAgentState& st = *state_;
  end_rest();  // the step has found it not at rest before it came here
  NavMeshData& m = *nav.mesh_data();
  const int n = find_corners(st, m);
  const float* cv = st.corners.verts;
  const unsigned char* cf = st.corners.flags;
  const dtPolyRef* cp = st.corners.polys;
  if (n == 0) {
    arrive();
    return;
  }
  const bool link_next = (cf[n - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0;
  const bool end_in_view = (cf[n - 1] & DT_STRAIGHTPATH_END) != 0;
  const glm::vec3 first = to_vec3(cv);
  float along = glm::length(first - st.pos);
  for (int i = 1; i < n; ++i) along += glm::length(to_vec3(&cv[i * 3]) - to_vec3(&cv[(i - 1) * 3]));

  glm::vec3 to_first = first - st.pos;
  to_first.y = 0;
  const float first_dist = horizontal_length(to_first);
  if (link_next && n == 1 && first_dist <= kLinkReach) {
    enter_link(nav, cp[0], dt);
    return;
  }
  if (end_in_view && along <= stopping_distance + kArriveTolerance) {
    arrive();
    return;
  }

  // Speed wanted now: the top speed, less where the agent must be at rest within `room`
  // (braking at the acceleration ends exactly there).
  float wanted = stopped_ ? 0.0f : std::max(speed, 0.0f);
  const float accel = std::max(acceleration, 0.0f);
  float room = std::numeric_limits<float>::infinity();
  if (end_in_view) room = along - stopping_distance;
  if (link_next && !auto_traverse_links) room = along;
  if (std::isfinite(room)) wanted = std::min(wanted, std::sqrt(2.0f * accel * std::max(room, 0.0f)));

  const glm::vec3 dir = first_dist > 1e-6f ? to_first / first_dist : glm::vec3(0);
  const glm::vec3 steer_before = st.steer_velocity;
  glm::vec3 dv = dir * wanted - st.steer_velocity;
  const float dv_len = glm::length(dv);
  const float max_dv = accel * dt;
  if (dv_len > max_dv) dv *= max_dv / dv_len;
  st.steer_velocity += dv;

  glm::vec3 move = st.steer_velocity * dt;
  if (n == 1 && (link_next || end_in_view)) {
    // Land on a link's start or on the stopping point rather than pass it.
    const float limit = link_next ? first_dist : std::max(first_dist - stopping_distance, 0.0f);
    if (glm::length(move) >= limit) move = dir * limit;
  }
  const glm::vec3 old = st.pos;
  const glm::vec3 old_velocity = st.velocity;
  const int old_count = st.corridor.getPathCount();
  const dtPolyRef old_first = st.corridor.getFirstPoly();
  const glm::vec3 wanted_pos = st.pos + move;
  if (!move_within_first_poly(st, m, wanted_pos)) {
    sync_corridor(st, *m.query);
    if (st.corridor.movePosition(ptr(wanted_pos), m.query.get(), &st.filter)) st.pos = to_vec3(st.corridor.getPos());
  }
  st.velocity = (st.pos - old) / dt;
  face_motion(dt);
  write_transform();
  // Standing still within its first polygon, the corridor keeps its polygons as they were.
  if (stopped_ && same_bits(old, st.pos) && same_bits(steer_before, st.steer_velocity) &&
      same_bits(old_velocity, st.velocity) && old_count == st.corridor.getPathCount() &&
      old_first == st.corridor.getFirstPoly()) {
    rest_ = Rest{dt, speed, acceleration, stopping_distance, base_offset, auto_traverse_links, true,
                 world().transform_epoch()};
  }
}

void NavAgent::arrive() {
  NavAgentState& st = *state_;
  end_rest();
  st.corners.valid = false;
  st.has_path = false;
  st.steer_velocity = st.velocity = glm::vec3(0);
  st.corridor.reset(st.corridor.getFirstPoly(), ptr(st.pos));
  st.corridor_behind = false;
}

void NavAgent::enter_link(Navigation& nav, uint64_t link_ref, float dt) {
  NavAgentState& st = *state_;
  end_rest();
  NavMeshData& m = *nav.mesh_data();
  const auto ref = static_cast<dtPolyRef>(link_ref);
  dtPolyRef refs[2];
  float start[3], end[3];
  sync_corridor(st, *m.query);
  const dtOffMeshConnection* con = m.mesh->getOffMeshConnectionByRef(ref);
  if (!con || !st.corridor.moveOverOffmeshConnection(ref, refs, start, end, m.query.get())) {
    st.replan = true;
    return;
  }
  st.corners.valid = false;
  st.on_link = true;
  st.crossing = false;
  st.link = NavLinkData{};
  st.link.start = to_vec3(start);
  st.link.end = to_vec3(end);
  if (con->userId < m.links.size()) {
    const NavLinkRecord& r = m.links[con->userId];
    st.link.owner = r.owner;
    st.link.area = r.area;
  }
  st.steer_velocity = st.velocity = glm::vec3(0);
  step_link(dt);
}

void NavAgent::step_link(float dt) {
  NavAgentState& st = *state_;
  if (!st.crossing) {
    // Waiting at the start; the object is left to whoever may move it across.
    st.velocity = glm::vec3(0);
    if (!auto_traverse_links) return;
    st.crossing = true;
    st.pos = foot();
  }
  if (stopped_ || speed <= 0) {
    st.velocity = glm::vec3(0);
    return;
  }
  const glm::vec3 to_end = st.link.end - st.pos;
  const float dist = glm::length(to_end);
  const float reach = speed * dt;
  if (reach >= dist) {
    st.velocity = to_end / dt;
    st.pos = st.link.end;
    finish_link();
  } else {
    st.velocity = to_end * (speed / dist);
    st.pos += to_end * (reach / dist);
  }
  face_motion(dt);
  write_transform();
}

void NavAgent::finish_link() {
  NavAgentState& st = *state_;
  end_rest();
  st.corners.valid = false;
  st.on_link = false;
  st.crossing = false;
  st.link = NavLinkData{};
  st.steer_velocity = glm::vec3(0);
  // The corridor already starts at the link's far end.
  st.pos = to_vec3(st.corridor.getPos());
}

void NavAgent::face_motion(float dt) {
  if (!update_rotation || angular_speed <= 0) return;
  const glm::vec3 v(state_->velocity.x, 0, state_->velocity.z);
  const float len = glm::length(v);
  if (len < kTurnMinSpeed) return;
  const Quat target = look_rotation(v / len);
  const Quat current = transform().rotation();
  const float cos_half = std::min(std::abs(glm::dot(current, target)), 1.0f);
  const float angle = glm::degrees(2.0f * std::acos(cos_half));
  const float max_turn = angular_speed * dt;
  transform().set_rotation(angle <= max_turn ? target : glm::slerp(current, target, max_turn / angle));
}

void NavAgent::write_transform() {
  transform().set_position(state_->pos + glm::vec3(0, base_offset, 0));
  state_->last_written = transform().position();
}

}  // namespace engine
