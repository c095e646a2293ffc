#pragma once
// What the level's solid walls do to sound, found with rays against static colliders (colliders
// of no moving body: walls, floors, closed doors; not the player, NPCs or thrown things):
//   - occlusion: how many walls stand between the listener and a source;
//   - the room: its size from rays around the listener, and the reverb that size gives.
// Triggers are never walls. Used only while a sound device is open, so it costs headless runs
// nothing and cannot change them.
#include <glm/vec3.hpp>

#include "engine/audio/audio_device.h"
#include "engine/physics/surface.h"

namespace engine {

class Physics;
class SceneObject;

// The most walls counted between a source and the listener: behind two it is already faint.
inline constexpr int kMaxOccluders = 2;
// Each wall keeps this much of the sound, and of its highs on top of that.
inline constexpr float kWallGain = 0.5f;
inline constexpr float kWallGainHf = 0.25f;

// Static colliders crossed on the way from `ear` to `source` (at most kMaxOccluders). The
// colliders of `source_object`, its ancestors and its children, and anything within kSourceClearance of the
// source (the wall a switch hangs on, the table a radio stands on), do not count.
inline constexpr float kSourceClearance = 0.3f;
int count_occluders(Physics& physics, const glm::vec3& ear, const glm::vec3& source, const SceneObject* source_object);

// The low-pass filter for `walls` walls (fractional while the change is smoothed).
float muffle_gain(float walls);
float muffle_gain_hf(float walls);

// The room around the listener as rays found it.
struct RoomShape {
  float floor_area = 0;  // square metres, of the polygon the horizontal rays reached
  float perimeter = 0;   // metres, of that polygon
  float height = 0;      // metres, floor to ceiling
  float openness = 0;    // share of the horizontal rays that met no wall [0..1]
  // Of the walls, floor and ceiling the rays met, on average (their Surface's; the default for
  // what has none). A ceiling only drawn is taken to be like the walls.
  float absorption = Surface::kDefaultAbsorption;
};
// Rays from `ear`: eight around, one up, one down, each up to kRoomProbeReach.
inline constexpr float kRoomProbeReach = 40.0f;
// Ceilings the levels only draw stop no ray: a ray up that meets nothing takes the storey as
// this high above the floor.
inline constexpr float kAssumedStorey = 4.0f;
RoomShape probe_room(Physics& physics, const glm::vec3& ear);

// The reverb of a room of that shape: the decay by Sabine's formula (volume over absorbing
// area: the surfaces by their absorption, the open sides taking everything), denser and later echoes in larger rooms, and a
// weaker answer the more open it is.
AudioDevice::RoomReverb reverb_for(const RoomShape& room);

}  // namespace engine
