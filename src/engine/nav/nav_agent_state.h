#pragma once
// Inside the navigation module only: an agent's Detour state.
#include <DetourPathCorridor.h>
#include <glm/vec3.hpp>

#include <cstdint>

#include "engine/nav/nav_agent.h"

namespace engine {

inline constexpr int kAgentMaxPath = 256;  // polygons a path may pass through
inline constexpr int kMaxCorners = 8;      // corners of the straightened path looked at per step

// The straightened path's first corners as last found, with what they were found from. From any
// point on the straight line to the first corner the straightened path is the same, so an agent
// walking that line in the same corridor reuses them instead of pulling the string again.
struct NavCorners {
  float verts[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  dtPolyRef polys[kMaxCorners];
  int count = 0;
  bool valid = false;  // cleared by whatever sets the corridor anew
  dtPolyRef first_poly = 0, last_poly = 0;
  int path_count = 0;
  float target[3] = {0, 0, 0};
  glm::vec3 from{0, 0, 0};  // the agent's point they were found from
};

// What every step of an agent that is not at rest reads before it does anything (the flags and
// the last position written) comes first; the corridor and the filter, which only a moving
// agent reads, come after.
struct NavAgentState {
  bool filter_dirty = true;  // the mask changed since the filter was made
  bool placed = false;    // on a polygon of the current mesh
  bool has_path = false;  // the corridor leads towards the destination
  bool replan = false;    // plan again at the next step (the mask changed, or a link was in the way)
  // On a link: `crossing` once it has begun to move across.
  bool on_link = false;
  bool crossing = false;
  NavPathStatus status = NavPathStatus::None;
  glm::vec3 last_written{0, 0, 0};    // the object position the agent last set
  uint64_t place_epoch = 0;           // transform epoch of the last failed placement
  glm::vec3 pos{0, 0, 0};             // the agent's point on the mesh
  // The corridor's own point lags `pos`, both in the corridor's first polygon: steps that stay in
  // that polygon move `pos` alone, and sync_corridor brings the corridor's along before it is read.
  bool corridor_behind = false;
  glm::vec3 steer_velocity{0, 0, 0};  // what acceleration has built up
  glm::vec3 velocity{0, 0, 0};        // what it actually moved, per second
  NavLinkData link;
  dtPathCorridor corridor;
  dtQueryFilter filter;
  NavCorners corners;
};

// Brings the corridor's point to the agent's: the move Detour's movePosition makes from the
// corridor's point to one in the same polygon ends exactly there, at the same height.
inline void sync_corridor(NavAgentState& st, dtNavMeshQuery& query) {
  if (!st.corridor_behind) return;
  st.corridor_behind = false;
  st.corridor.movePosition(&st.pos.x, &query, &st.filter);
}

}  // namespace engine
