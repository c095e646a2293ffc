#pragma once
// Detour's crowd on a navigation service's mesh, as a yardstick for what our agents cost: its
// agents walk back and forth between the two points of their jobs, turning round within
// `turn_around` of each end, one crowd update per frame. The game's agents are NavAgent;
// this is only what they are measured against.
#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class Navigation;
}  // namespace engine

namespace bench {

struct CrowdJob {
  glm::vec3 from{0, 0, 0};
  glm::vec3 to{0, 0, 0};
};

struct CrowdPeerResult {
  double ms_per_frame = 0;     // the crowd's update and the new targets, per frame
  double turns_per_agent = 0;  // ends reached, per agent
  int agents = 0;              // agents the crowd took (some points may be off the mesh)
};

// `avoidance`: with the crowd's obstacle avoidance and separation (how it is normally run);
// without, it only follows its paths, as our agents do. Zeros without a mesh.
CrowdPeerResult run_crowd_peer(const engine::Navigation& nav, const std::vector<CrowdJob>& jobs, int frames, float dt,
                               float turn_around, bool avoidance);

}  // namespace bench
