#pragma once
// A navigation agent: moves its object over the navmesh towards a destination, along a path
// corridor, in the physics step. It accelerates towards its speed, brakes to stand at the
// stopping distance, turns its object to face its motion, and crosses links (off-mesh
// connections) either by itself or, with automatic traversal off, only when code lets it.
//
// Calls on a disabled agent, or on one that is not on the mesh, never fail hard: setting the
// destination, stopping, resuming and warping do nothing and log once (again only after the
// agent has been back on the mesh); speed, acceleration, area mask and automatic traversal are
// stored and apply once it is on the mesh.
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/type_registry.h"
#include "engine/nav/nav_areas.h"

namespace engine {

class NavLink;
class Navigation;
struct NavAgentState;

enum class NavPathStatus {
  None,      // no destination, or it could not be reached at all
  Complete,  // the path ends at the destination
  Partial,   // the destination cannot be reached; the path ends as near to it as the mesh allows
};

// The link an agent is on.
struct NavLinkData {
  glm::vec3 start{0, 0, 0};  // where the agent got on, on the mesh (the link's end points in the
  glm::vec3 end{0, 0, 0};    // direction it is crossing, so a two-way link read from either side)
  Ref<NavLink> owner;        // the link component; empty for links made by code or since destroyed
  int area = 0;              // the link's area when it was baked
};

class NavAgent : public Component {
  GAME_COMPONENT(NavAgent)

  // Read now and then: they fill the space before the settings' line.
  bool logged_ignored_ = false;
  int32_t area_mask_ = kAllNavAreas;
  glm::vec3 destination_{0, 0, 0};
  static constexpr uint32_t kUnlisted = ~uint32_t(0);
  uint32_t listed_at_ = kUnlisted;  // its place in the navigation's list of agents

 public:
  static void describe(TypeInfo<NavAgent>& t);
  NavAgent();
  ~NavAgent() override;

  // Read only while the agent moves; they too fill the space before the settings' line.
  float angular_speed = 120.0f;  // [Limit: >= 0] degrees per second of turning
  // The agent's size, for the code that drives it; the mesh itself is baked for the size in
  // the bake settings.
  float radius = 0.4f;           // [Limit: >= 0] m
  float height = 2.0f;           // [Limit: >= 0] m
  bool update_rotation = true;   // off: the agent leaves its object's rotation alone

  // Movement settings, read every physics step. A resting agent's step reads these, stopped_
  // and the rest, and none of its state.
  float speed = 3.5f;  // [Limit: >= 0] m/s; top speed, also across links
  float acceleration = 8.0f;       // [Limit: >= 0] m/s²; 0 never gets going
  float stopping_distance = 0.0f;  // [Limit: >= 0] m; comes to rest this far before the destination
  float base_offset = 0.0f;        // m; the object's pivot sits this far above the mesh surface
  // On: reaching a link, the agent crosses it at its speed. Off: it halts at the link's start
  // and stays on the link until this is turned on or code calls complete_link(). A crossing
  // once begun runs to the far end even if this is turned off meanwhile.
  bool auto_traverse_links = true;

 private:
  bool stopped_ = false;
  std::unique_ptr<NavAgentState> state_;
  // A stopped agent come to rest: its last step along the path left its point, corridor and
  // velocities as they were. Steps after it would too while nothing they read changes, so they
  // are skipped: whatever else sets the corridor, the point, the filter or the flags that lead
  // there ends the rest (end_rest), and the settings and the object's placement are compared.
  struct Rest {
    float dt = 0, speed = 0, acceleration = 0, stopping_distance = 0, base_offset = 0;
    bool auto_traverse_links = false;
    bool valid = false;
    uint64_t epoch = 0;  // the world's transform epoch once at rest
  };
  Rest rest_;

 public:
  // Bit n admits area n (areas 0..15 exist on the mesh; see nav_areas.h).
  int32_t area_mask() const { return area_mask_; }
  void set_area_mask(int32_t mask);

  // Plans a path at once (paths are never pending). Returns whether a path, complete or partial,
  // was found; a destination near no admitted polygon gives none. Setting the destination it
  // already has keeps the current path. While on a link, the new path is planned at its far end.
  bool set_destination(const glm::vec3& target);
  const glm::vec3& destination() const { return destination_; }
  // true halts (braking at the acceleration; also on a link), false resumes.
  void set_stopped(bool stopped);
  bool stopped() const { return stopped_; }

  // True from a found path until the agent comes to rest at its end, or reset_path().
  bool has_path() const;
  bool path_pending() const { return false; }
  NavPathStatus path_status() const;  // of the latest path
  // Along the path (across a link, straight); 0 without a path.
  float remaining_distance() const;
  glm::vec3 velocity() const;
  void reset_path();

  bool on_navmesh() const;  // enabled and placed on the mesh (also while on a link)
  bool on_link() const;
  std::optional<NavLinkData> current_link() const;
  // Finishes the link the agent is on at once: it stands at the link's end (code that moved the
  // object across by itself calls this). Nothing happens when the agent is not on a link.
  void complete_link();

  // Puts the agent on the mesh point nearest to `position` (a point on or near the mesh; the
  // object goes base_offset above it) and leaves any link. A path it had is planned again from
  // there. Returns false, leaving the agent as it was, when no mesh is near.
  bool warp(const glm::vec3& position);

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  friend class Navigation;
  Navigation* navigation() const;
  bool usable() const;  // enabled and on the mesh
  void log_ignored(std::string_view operation);
  glm::vec3 foot() const;
  bool place_at(Navigation& nav, const glm::vec3& foot);
  void leave_mesh();
  void mesh_changed(Navigation& nav);
  void update_filter(Navigation& nav);
  bool plan(Navigation& nav);
  void step(Navigation& nav, float dt);
  void follow_external_move(Navigation& nav);
  void move_along_path(Navigation& nav, float dt);
  bool still_at_rest(float dt) const;  // the last step changed nothing, nor has anything it reads
  void end_rest() { rest_.valid = false; }
  void enter_link(Navigation& nav, uint64_t link_ref, float dt);
  void step_link(float dt);
  void finish_link();
  void arrive();
  void face_motion(float dt);
  void write_transform();
};

}  // namespace engine
