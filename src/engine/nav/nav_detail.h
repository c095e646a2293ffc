#pragma once
// Inside the navigation module only (included by its .cpp files): the Detour objects behind
// the Navigation service. Public headers never include this.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/nav/nav_bake.h"

namespace engine {

class NavLink;

// A baked link, indexed by its off-mesh connection's user id.
struct NavLinkRecord {
  glm::vec3 start{0, 0, 0};
  glm::vec3 end{0, 0, 0};
  int area = 0;
  bool bidirectional = true;
  Ref<NavLink> owner;
  std::string source;
};

struct DetourMeshDeleter {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct DetourQueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

struct NavMeshData {
  std::unique_ptr<dtNavMesh, DetourMeshDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query;
  std::vector<NavLinkRecord> links;
  int polygon_count = 0;  // walkable polygons (links not counted)
  int links_connected = 0;
};

// Bakes a navmesh, as one tile or as many. Returns null when there is nothing walkable; every problem with the
// input is logged with where it came from, and bad pieces are skipped.
std::unique_ptr<NavMeshData> build_navmesh(const NavBakeInput& input, const NavBakeSettings& settings);

inline const float* ptr(const glm::vec3& v) { return glm::value_ptr(v); }
inline glm::vec3 to_vec3(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace engine
