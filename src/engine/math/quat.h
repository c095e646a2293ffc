#pragma once
// Rotations. Quaternions are glm's (storage x, y, z, w; constructor Quat(w, x, y, z)).
// Left-handed, +x right, +y up, +z forward; a positive turn about +y takes +z towards +x.
// Every function here is total: zero vectors and zero quaternions give defined results,
// never NaN.
#include <optional>

#include "engine/math/types.h"

namespace engine {

// Below this length a quaternion counts as zero (the game stores all-zero rotations as an
// "unset" marker).
inline constexpr float kQuatZeroLength = 1e-6f;

constexpr Quat quat_identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// a * b: b applied first, then a. "Multiplied on the right" by b = a turn about a's own axes.
Quat multiply(Quat a, Quat b);
Vec3 rotate(Quat q, Vec3 v);
float dot(Quat a, Quat b);
Quat inverse(Quat q);  // zero quaternion -> identity

// Unit quaternion along q; identity for a (near-)zero q.
Quat normalise(Quat q);
// Empty for a (near-)zero q, for callers that keep their current value instead.
std::optional<Quat> normalise_checked(Quat q);

// A turn of `degrees` about `axis` (any length); a zero axis gives identity.
Quat angle_axis(float degrees, Vec3 axis);

// Euler angles in degrees: a turn by z about Z, then by x about X, then by y about Y, all
// world axes (q = qY * qX * qZ). x is pitch, y is yaw, z is roll.
Quat euler(float x_degrees, float y_degrees, float z_degrees);
Quat euler(Vec3 degrees);
// The Euler angles of q, each in [0, 360). Pitch is read in [-90, 90] (stored wrapped, so
// -30 reads 330). At pitch +-90 (gimbal lock) roll is reported 0 and the whole turn about
// the vertical goes into yaw. A zero quaternion reads as identity.
Vec3 euler_angles(Quat q);

// The rotation that puts local +z on `forward` and local +y as close to `up` as possible.
// forward (near-)zero -> identity (callers that must keep their rotation test first).
// forward parallel to up -> still a rotation with that forward: its right axis falls back
// to world +x (so straight up or down is a pure pitch), or to up x forward if forward
// lies along world x. A zero up is taken as world up.
Quat look_rotation(Vec3 forward, Vec3 up = Vec3(0.0f, 1.0f, 0.0f));

// Directions of a rotation's local axes in world space.
Vec3 forward_of(Quat q);
Vec3 up_of(Quat q);
Vec3 right_of(Quat q);

// Spherical interpolation, t clamped to [0, 1] (NaN counts as 0), along the shortest arc; nearly equal
// rotations (|dot| > 1 - 1e-6) fall back to nlerp. The result is normalised.
Quat slerp(Quat a, Quat b, float t);
// Normalised linear interpolation, t clamped to [0, 1] (NaN as 0), shortest arc. A result of zero
// length gives identity; nlerp_checked gives empty instead.
Quat nlerp(Quat a, Quat b, float t);
std::optional<Quat> nlerp_checked(Quat a, Quat b, float t);

// Angle between two rotations in degrees: 2 acos(min(|dot|, 1)), and 0 when
// |dot| > 0.999999.
float angle(Quat a, Quat b);

// Turns from towards to by at most max_degrees (no further than to). A negative step does
// not move.
Quat rotate_towards(Quat from, Quat to, float max_degrees);

}  // namespace engine
