/*
 * Casts rays through the physics world and turns what they meet into numbers the sound device can
 * use. Two separate paths run through it. In one, the walls between ear and source are counted,
 * and the count becomes a pair of low-pass gains. In the other, a ring of distances around the ear
 * becomes a room shape, and the shape becomes reverb settings. Both judge a hit by the same test
 * for static colliders. Nothing is remembered between calls, so any smoothing over time is left to
 * the caller.
 */
#include "engine/audio/audio_acoustics.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

constexpr float kSpeedOfSound = 343.0f;  // m/s
constexpr int kAround = 8;

// Walks up the parents starting at the object itself, so an object counts as below itself. A null
// object is below nothing.
bool below(const SceneObject* object, const SceneObject* ancestor) {
  for (const Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
    if (&t->object() == ancestor) return true;
  }
  return false;
}

// The source's own shapes: on its object, above it (the radio it is a part of) or below it.
bool own(const SceneObject* hit, const SceneObject* source) {
  // Tested in both directions, since the collider may sit on a parent or on a child. Siblings
  // under a common parent are not the source's own and still count as walls.
  return source && (below(hit, source) || below(source, hit));
}

// A collider of no moving body: none on its object or above it.
bool is_static(const Collider& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    const SceneObject& o = t->object();
    const Rigidbody* body = o.get_component<Rigidbody>();
    const CharacterMover* mover = o.get_component<CharacterMover>();
    // A disabled body or mover does not make the collider a moving one; the walk goes on to the
    // parents.
    if ((body && body->enabled()) || (mover && mover->enabled())) return false;
  }
  return true;
}

// The nearest static hit along a ray, or `reach` when there is none; what it met absorbs.
struct Reach {
  float distance = 0;
  bool hit = false;
  float absorption = Surface::kDefaultAbsorption;
};
Reach static_distance(Physics& physics, const glm::vec3& from, const glm::vec3& dir, float reach) {
  Reach r{reach, false, Surface::kDefaultAbsorption};
  const Collider* nearest = nullptr;
  // Looks through all hits and not just the first, so that a moving body in front does not hide
  // the wall behind it. The strict comparison means that a hit at exactly `reach` counts as none.
  for (const RaycastHit& h : physics.raycast_all(from, dir, reach)) {
    const Collider* c = h.collider.get();
    if (c && h.distance < r.distance && is_static(*c)) {
      r.distance = h.distance;
      nearest = c;
    }
  }
  r.hit = nearest != nullptr;
  if (const Surface* s = nearest ? Surface::find(*nearest) : nullptr) r.absorption = std::clamp(s->absorption, 0.0f, 1.0f);
  return r;
}

}  // namespace

int count_occluders(Physics& physics, const glm::vec3& ear, const glm::vec3& source, const SceneObject* source_object) {
  const glm::vec3 d = source - ear;
  // The ray stops short of the source by the clearance. At 0.3 m or nearer nothing is left to
  // test, and the negated comparison also turns away a NaN length.
  const float length = glm::length(d) - kSourceClearance;
  if (!(length > 0.0f)) return 0;
  std::vector<const Collider*> walls;
  for (const RaycastHit& h : physics.raycast_all(ear, d, length)) {
    const Collider* c = h.collider.get();
    if (!c || !is_static(*c) || own(h.object.get(), source_object)) continue;
    // A mesh gives a hit per triangle crossed: it is still one wall.
    if (std::find(walls.begin(), walls.end(), c) == walls.end()) walls.push_back(c);
  }
  return std::min(int(walls.size()), kMaxOccluders);
}

// One factor per wall, continuous in between: 1 wall gives 0.5, 1.5 walls about 0.35, 2 walls
// 0.25.
float muffle_gain(float walls) { return std::pow(kWallGain, std::clamp(walls, 0.0f, float(kMaxOccluders))); }
float muffle_gain_hf(float walls) { return std::pow(kWallGainHf, std::clamp(walls, 0.0f, float(kMaxOccluders))); }

RoomShape probe_room(Physics& physics, const glm::vec3& ear) {
  RoomShape room;
  glm::vec3 corner[kAround];
  int open = 0;
  float wall_absorption = 0;
  for (int i = 0; i < kAround; ++i) {
    const float a = 6.2831853f * float(i) / float(kAround);
    const glm::vec3 dir{std::sin(a), 0.0f, std::cos(a)};
    const Reach r = static_distance(physics, ear, dir, kRoomProbeReach);
    // Corners are relative to the ear. A ray that met nothing still gives a corner, at full reach,
    // so open sides enlarge the polygon.
    corner[i] = dir * r.distance;
    if (r.hit) {
      wall_absorption += r.absorption;
    } else {
      ++open;
    }
  }
  const int walls_met = kAround - open;
  wall_absorption = walls_met > 0 ? wall_absorption / float(walls_met) : Surface::kDefaultAbsorption;
  for (int i = 0; i < kAround; ++i) {
    const glm::vec3& p = corner[i];
    const glm::vec3& q = corner[(i + 1) % kAround];
    // The area of the triangle between the ear and two neighbouring corners; the eight together
    // make up the polygon. The modulo joins the last corner to the first.
    room.floor_area += 0.5f * std::abs(p.x * q.z - q.x * p.z);
    room.perimeter += glm::length(q - p);
  }
  const Reach down = static_distance(physics, ear, {0, -1, 0}, kRoomProbeReach);
  const Reach up = static_distance(physics, ear, {0, 1, 0}, kRoomProbeReach);
  const float below = down.hit ? down.distance : 0.0f;
  // With the floor 1.7 m below and no ceiling hit, the height is the assumed 4 m; with the floor 6
  // m below it is 6.5 m, so the ceiling stays above the ear.
  room.height = up.hit ? below + up.distance : std::max(kAssumedStorey, below + 0.5f);
  room.openness = float(open) / float(kAround);
  // Walls by their share of the surface, floor and ceiling by theirs.
  const float walls = room.perimeter * room.height, flat = room.floor_area;
  const float floor_absorption = down.hit ? down.absorption : wall_absorption;
  const float ceiling_absorption = up.hit ? up.absorption : wall_absorption;
  const float total = walls + 2.0f * flat;
  if (total > 0.0f) {
    room.absorption = (walls * wall_absorption + flat * (floor_absorption + ceiling_absorption)) / total;
  }
  return room;
}

AudioDevice::RoomReverb reverb_for(const RoomShape& room) {
  AudioDevice::RoomReverb r;
  const float volume = room.floor_area * room.height;
  const float walls = room.perimeter * room.height;
  const float surface = 2.0f * room.floor_area + walls;
  if (!(volume > 0.0f) || !(surface > 0.0f)) return r;  // nowhere to ring: no reverb
  const float open = std::clamp(room.openness, 0.0f, 1.0f);
  const float a = std::clamp(room.absorption, 0.01f, 1.0f);
  // The open share of the walls absorbs fully instead of by `a`, hence the added (1 - a). For a
  // closed 10 by 10 m room 4 m high with absorption 0.1, volume is 400, surface 360 and absorbing
  // area 36, so the decay is about 1.8 s. Half open, the area rises to 108 and the decay falls to
  // about 0.6 s.
  const float absorbing = surface * a + walls * open * (1.0f - a);
  r.decay = std::clamp(0.161f * volume / absorbing, 0.1f, 20.0f);
  r.density = std::clamp(std::sqrt(volume) / 40.0f, 0.1f, 1.0f);
  const float free_path = 4.0f * volume / surface;  // between reflections, on average
  r.reflections_delay = std::clamp(free_path / kSpeedOfSound, 0.0f, 0.3f);
  r.late_delay = std::clamp(2.0f * free_path / kSpeedOfSound, 0.0f, 0.1f);
  r.gain = 0.32f * (1.0f - open);  // the EFX default level, less what escapes
  return r;
}

}  // namespace engine
