#include "engine/physics/character_mover.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;
constexpr float kMinMove = 1e-6f;
constexpr float kCeilingNormalY = -0.1f;  // a contact facing further down than this is a ceiling
// How the mover tells a step's edge from a steep face: a short ray just inside the contact.
constexpr float kEdgeProbeIn = 0.02f;
constexpr float kEdgeProbeUp = 0.05f;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One move of an upright capsule: lift by the step, slide sideways, put down, glue to ground.
class MoveSolver {
 public:
  struct Result {
    glm::vec3 end{0, 0, 0};
    uint32_t flags = CharacterMover::kNone;
    bool grounded = false;
  };

  MoveSolver(Physics& physics, const CharacterMover& mover, float radius, float height, float skin, float step,
             float slope_limit_degrees)
      : physics_(physics),
        mover_(mover),
        radius_(radius),
        height_(height),
        skin_(skin),
        step_(step),
        min_ground_y_(std::cos(glm::radians(slope_limit_degrees)) - 1e-4f) {}

  // Pushes the capsule out of whatever it was left inside (a platform moved into it, a
  // height change under a beam).
  glm::vec3 depenetrate(glm::vec3 pos) const {
    for (int i = 0; i < kDepenetrationIterations; ++i) {
      auto pen = physics_.capsule_penetration(mover_, pos, radius_, height_);
      if (!pen) break;
      pos += pen->normal * (pen->depth + 1e-3f);
    }
    return pos;
  }

  Result attempt(const glm::vec3& start, const glm::vec3& displacement, float lift, bool glue) {
    foot_y_ = start.y - 0.5f * height_;
    Result out;
    glm::vec3 p = start;
    const glm::vec3 side(displacement.x, 0, displacement.z);
    const bool sideways = glm::length(side) > kMinMove;
    const float rise = std::max(displacement.y, 0.0f);
    const float fall = std::max(-displacement.y, 0.0f);
    const float step = sideways ? lift : 0.0f;

    // 1. Up: the rise first, then the step lift, as far as the ceiling allows.
    float lifted = 0;
    if (step + rise > kMinMove) {
      float got = step + rise;
      if (auto hit = sweep(p, {0, got, 0})) {
        got = std::max(0.0f, hit->distance - skin_);
        out.flags |= CharacterMover::kAbove;
      }
      p.y += got;
      lifted = std::max(0.0f, got - rise);
    }
    // 2. Sideways, sliding along what it meets.
    if (sideways) slide(p, side, out.flags);
    // 3. Down: the lift back, and the fall.
    if (lifted + fall > kMinMove) out.grounded = descend(p, lifted + fall, out.flags);
    // 4. Glue: a mover that stood on ground follows it down slopes and small steps.
    if (!out.grounded && glue && displacement.y <= 0 && step_ > 0) {
      if (auto hit = sweep(p, {0, -step_, 0}); hit && ground(*hit)) {
        p.y -= std::max(0.0f, hit->distance - skin_);
        out.grounded = true;
      }
    }
    if (out.grounded) out.flags |= CharacterMover::kBelow;
    out.end = p;
    return out;
  }

 private:
  std::optional<Physics::SweepHit> sweep(const glm::vec3& from, const glm::vec3& motion) const {
    return physics_.sweep_capsule(mover_, from, radius_, height_, motion);
  }

  bool walkable(const glm::vec3& n) const { return n.y >= min_ground_y_; }

  static uint32_t steep_flag(const glm::vec3& n) {
    return n.y < kCeilingNormalY ? CharacterMover::kAbove : CharacterMover::kSides;
  }

  // Whether the mover may stand where `hit` touched it: a walkable surface, or the rim of one
  // (a step's edge) no higher than the step offset above the feet. A rounded capsule touches a
  // step's edge with a steep contact normal, so the surface just inside the edge decides.
  bool ground(const Physics::SweepHit& hit) const {
    const glm::vec3& n = hit.normal;
    if (walkable(n)) return true;
    if (n.y <= 0.05f || hit.point.y > foot_y_ + step_ + skin_) return false;
    glm::vec3 into(-n.x, 0, -n.z);
    const float l = glm::length(into);
    if (l < 1e-4f) return false;
    into /= l;
    const glm::vec3 origin = hit.point + into * kEdgeProbeIn + glm::vec3(0, kEdgeProbeUp, 0);
    auto probe = physics_.obstacle_ray(mover_, origin, {0, -1, 0}, 2 * kEdgeProbeUp);
    return probe && walkable(probe->normal);
  }

  // One leg of a slide: moves p along `motion` up to the skin short of the first hit. Returns
  // that hit, with the motion left over in `rest`; nothing when the way was free.
  std::optional<Physics::SweepHit> advance(glm::vec3& p, const glm::vec3& motion, glm::vec3& rest) const {
    const float len = glm::length(motion);
    const glm::vec3 dir = motion / len;
    auto hit = sweep(p, motion);
    if (!hit) {
      p += motion;
      return std::nullopt;
    }
    const float travel = std::max(0.0f, hit->distance - skin_);
    p += dir * travel;
    rest = dir * (len - travel);
    return hit;
  }

  void slide(glm::vec3& p, const glm::vec3& motion, uint32_t& flags) const {
    glm::vec3 remaining = motion;
    for (int i = 0; i < kSlideIterations; ++i) {
      if (glm::length(remaining) <= kMinMove) break;
      glm::vec3 rest;
      auto hit = advance(p, remaining, rest);
      if (!hit) break;
      glm::vec3 n = hit->normal;
      if (!walkable(n)) {
        // Too steep to walk: a wall. Slide along it, never up it.
        flags |= steep_flag(n);
        n.y = 0;
        const float nl = glm::length(n);
        if (nl < 1e-4f) break;
        n /= nl;
      }
      remaining = rest - glm::dot(rest, n) * n;
      if (glm::dot(remaining, motion) <= 0) break;  // never slide backwards
    }
  }

  // Returns whether it came to rest on ground.
  bool descend(glm::vec3& p, float distance, uint32_t& flags) const {
    glm::vec3 remaining(0, -distance, 0);
    for (int i = 0; i < kSlideIterations; ++i) {
      if (glm::length(remaining) <= kMinMove) break;
      glm::vec3 rest;
      auto hit = advance(p, remaining, rest);
      if (!hit) break;
      if (ground(*hit)) return true;
      // Too steep to stand on: slide down along it.
      flags |= steep_flag(hit->normal);
      remaining = rest - glm::dot(rest, hit->normal) * hit->normal;
      remaining.y = std::min(remaining.y, 0.0f);
    }
    return false;
  }

  Physics& physics_;
  const CharacterMover& mover_;
  float radius_, height_, skin_, step_;
  float min_ground_y_;  // the least normal.y of walkable ground
  float foot_y_ = 0;    // the capsule's lowest point when the move began
};

}  // namespace

void CharacterMover::describe(TypeInfo<CharacterMover>& t) {
  t.field("step_offset", &CharacterMover::step_offset)
      .min(0)
      .field("slope_limit", &CharacterMover::slope_limit)
      .range(0, 90)
      .field("skin_width", &CharacterMover::skin_width)
      .min(0.001);
}

ColliderPlacement CharacterMover::world_placement() const {
  const Transform& t = transform();
  return {t.transform_point(center()), glm::quat(1, 0, 0, 0), glm::abs(t.lossy_scale())};
}

void CharacterMover::on_enable() {
  if (is_trigger()) {
    log_warningf("CharacterMover on '{}' cannot be a trigger; the flag is cleared", object().name());
    set_trigger(false);
  }
  Collider::on_enable();
}

uint32_t CharacterMover::move(const glm::vec3& displacement) {
  const bool was_grounded = grounded();
  flags_ = kNone;
  velocity_ = glm::vec3(0);
  if (!active_and_enabled()) {
    if (!warned_disabled_) log_warningf("CharacterMover on '{}' is disabled; it does not move", object().name());
    warned_disabled_ = true;
    return kNone;
  }
  if (!finite(displacement)) {
    log_errorf("CharacterMover on '{}' was asked to move by a non-finite displacement; it stays", object().name());
    return kNone;
  }
  const ColliderPlacement place = world_placement();
  const glm::vec3 start = place.position;
  glm::vec3 end = start + displacement;
  Physics* physics = world().find_service<Physics>();
  if (!physics) {
    if (!warned_no_physics_) {
      log_errorf("CharacterMover on '{}': the world has no physics service; it moves without colliding",
                 object().name());
    }
    warned_no_physics_ = true;
  } else {
    const float r = detail::world_capsule_radius(radius(), place.scale);
    const float h = std::max(detail::world_capsule_height(height(), place.scale), 2 * r);
    const float skin = std::isfinite(skin_width) ? std::max(skin_width, 0.001f) : 0.001f;
    const float step = std::isfinite(step_offset) ? std::max(step_offset, 0.0f) : 0.0f;
    const float limit = std::isfinite(slope_limit) ? std::clamp(slope_limit, 0.0f, 90.0f) : 45.0f;
    MoveSolver solver(*physics, *this, r, h, skin, step, limit);
    const glm::vec3 pos = solver.depenetrate(start);
    MoveSolver::Result result = solver.attempt(pos, displacement, was_grounded ? step : 0.0f, was_grounded);
    // A step that left the mover higher without ground to stand on climbed something too
    // steep: take the move again without the step.
    const bool sideways = displacement.x != 0 || displacement.z != 0;
    if (was_grounded && step > 0 && sideways && !result.grounded &&
        result.end.y > pos.y + std::max(displacement.y, 0.0f) + 1e-4f) {
      result = solver.attempt(pos, displacement, 0.0f, was_grounded);
    }
    end = result.end;
    flags_ = result.flags;
  }
  const glm::vec3 moved = end - start;
  if (moved != glm::vec3(0)) transform().translate_world(moved);
  const float dt = world().time().delta;
  velocity_ = dt > 0 ? moved / dt : glm::vec3(0);
  return flags_;
}

}  // namespace engine
