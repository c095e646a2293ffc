#pragma once
// What a view can see: world-space boxes around what is drawn, and the six planes of a view's
// frustum to test them against. Used for the camera's view and for every shadow view, so that
// what lies outside is neither drawn nor counted as a caster.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <limits>

namespace engine {

struct Drawable;

// An axis-aligned box in world space; empty until something is added.
struct Bounds {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{-std::numeric_limits<float>::max()};

  bool empty() const { return min.x > max.x; }
  void add(const glm::vec3& p);
  void add(const Bounds& b);
  // The box around a box placed by `rotation` at `center` with these half extents.
  static Bounds placed(const glm::vec3& center, const glm::quat& rotation, const glm::vec3& half);
  // The box around this one carried by an affine matrix.
  Bounds transformed(const glm::mat4& m) const;
};

// The shapes' boxes (box, sphere, capsule, plane); a mesh collider's comes with its triangles,
// so it gets an empty box here.
Bounds shape_bounds(const Drawable& d);

class Frustum {
 public:
  // From an OpenGL-style view-projection matrix (clip space -w..w on every axis).
  explicit Frustum(const glm::mat4& view_projection);
  // False only when the box lies wholly outside one plane; an empty box is never seen.
  bool sees(const Bounds& b) const;

 private:
  std::array<glm::vec4, 6> planes_{};  // xyz inward normal, w offset: inside when dot >= 0
};

}  // namespace engine
