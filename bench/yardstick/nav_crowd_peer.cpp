/*
 * Steers a Detour crowd over an existing navmesh for a set number of frames and reports the mean
 * milliseconds per frame. Setup adds an agent for each job and asks for its first target; after
 * one untimed update, each timed frame advances the crowd, then turns the walkers that have come
 * near their goal. The mesh is borrowed from the Navigation service, while the crowd is freed on
 * return.
 */
#include "bench/yardstick/nav_crowd_peer.h"

#include <DetourCrowd.h>
#include <glm/gtc/type_ptr.hpp>

#include <chrono>
#include <cmath>
#include <memory>

#include "engine/nav/navigation.h"

namespace bench {

namespace {
struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};
constexpr float kRadius = 0.4f;  // the same size, speed and acceleration as a NavAgent's defaults
constexpr float kHeight = 2.0f;
constexpr float kSpeed = 3.5f;
constexpr float kAcceleration = 8.0f;
}  // namespace

CrowdPeerResult run_crowd_peer(const engine::Navigation& nav, const std::vector<CrowdJob>& jobs, int frames, float dt,
                               float turn_around, bool avoidance) {
  CrowdPeerResult out;
  dtNavMesh* mesh = nav.detour_mesh();
  if (!mesh || jobs.empty() || frames <= 0) return out;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
  if (!crowd->init(int(jobs.size()), kRadius, mesh)) return out;

  dtCrowdAgentParams params{};
  params.radius = kRadius;
  params.height = kHeight;
  params.maxAcceleration = kAcceleration;
  params.maxSpeed = kSpeed;
  // Both ranges scale with the radius: 0.4 * 12 = 4.8 for neighbours and walls, 0.4 * 30 = 12 for
  // shortening the path.
  params.collisionQueryRange = kRadius * 12.0f;
  params.pathOptimizationRange = kRadius * 30.0f;
  params.separationWeight = 2.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (avoidance) params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  params.obstacleAvoidanceType = 0;  // the crowd's own default settings

  const dtNavMeshQuery* query = crowd->getNavMeshQuery();
  const dtQueryFilter* filter = crowd->getFilter(0);
  const float* extents = crowd->getQueryExtents();
  // Snaps the goal to the nearest polygon within the crowd's query extents, because
  // requestMoveTarget needs a polygon reference; when none is found, the agent keeps the target it
  // had.
  auto request = [&](int id, const glm::vec3& goal) {
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusSucceed(query->findNearestPoly(glm::value_ptr(goal), extents, filter, &ref, nearest)) && ref) {
      crowd->requestMoveTarget(id, ref, nearest);
    }
  };
  struct Walker {
    int id;
    const CrowdJob* job;
    bool heading_to;
  };
  std::vector<Walker> walkers;
  for (const CrowdJob& j : jobs) {
    const int id = crowd->addAgent(glm::value_ptr(j.from), &params);
    if (id < 0) continue;
    walkers.push_back({id, &j, true});
    request(id, j.to);
  }
  out.agents = int(walkers.size());
  crowd->update(dt, nullptr);  // on the mesh, as our agents are before they are timed

  int turns = 0;
  double ms = 0;
  for (int f = 0; f < frames; ++f) {
    const auto t = std::chrono::steady_clock::now();
    crowd->update(dt, nullptr);
    for (Walker& w : walkers) {
      const float* p = crowd->getAgent(w.id)->npos;
      const glm::vec3 goal = w.heading_to ? w.job->to : w.job->from;
      // Only x and z count, so a job point above or below the walked surface can still be reached.
      if (std::hypot(p[0] - goal.x, p[2] - goal.z) < turn_around) {
        w.heading_to = !w.heading_to;
        request(w.id, w.heading_to ? w.job->to : w.job->from);
        ++turns;
      }
    }
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
  }
  out.ms_per_frame = ms / frames;
  // The floor of 1 avoids 0 / 0 when there are no agents; 6 turns by 4 agents give 1.5.
  out.turns_per_agent = double(turns) / double(std::max(out.agents, 1));
  return out;
}

}  // namespace bench
