#include "engine/viewer/shape_meshes.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Adds a triangle, turning it round if its winding disagrees with the outward direction.
void add_triangle(ShapeMesh& m, uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outward) {
  const glm::vec3 pa = m.vertices[a].position + glm::vec3(0, m.vertices[a].cap, 0);
  const glm::vec3 pb = m.vertices[b].position + glm::vec3(0, m.vertices[b].cap, 0);
  const glm::vec3 pc = m.vertices[c].position + glm::vec3(0, m.vertices[c].cap, 0);
  if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A latitude-longitude grid over the sphere of radius 1; rows are given as angles from the
// north pole, each with the cap value its vertices get.
ShapeMesh lat_long(int segments, const std::vector<std::pair<float, float>>& rows) {
  ShapeMesh m;
  const float two_pi = 2.0f * std::numbers::pi_v<float>;
  for (const auto& [theta, cap] : rows) {
    for (int s = 0; s <= segments; ++s) {
      const float phi = two_pi * float(s) / float(segments);
      const glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      m.vertices.push_back({n, n, cap});
    }
  }
  const uint32_t stride = uint32_t(segments + 1);
  for (uint32_t r = 0; r + 1 < rows.size(); ++r) {
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
      const uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
      const glm::vec3 mid = m.vertices[a].position + m.vertices[d].position + glm::vec3(0, m.vertices[a].cap + m.vertices[d].cap, 0);
      // The outward direction of a quad of a sphere or capsule wall: away from the axis
      // at its height, and away from the centre on the caps.
      glm::vec3 out = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal + m.vertices[d].normal;
      if (glm::dot(out, out) < 1e-12f) out = mid;
      if (r != 0) add_triangle(m, a, b, c, out);       // the pole rows collapse to a point
      if (r + 2 != rows.size()) add_triangle(m, b, d, c, out);
    }
  }
  return m;
}

}  // namespace

ShapeMesh make_box_mesh() {
  ShapeMesh m;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      const glm::vec3 n = axes[axis] * sign;
      const glm::vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
      const uint32_t base = uint32_t(m.vertices.size());
      for (const auto& [su, sv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        m.vertices.push_back({n + u * su + v * sv, n, 0});
      }
      add_triangle(m, base, base + 1, base + 2, n);
      add_triangle(m, base, base + 2, base + 3, n);
    }
  }
  return m;
}

ShapeMesh make_sphere_mesh(int segments, int rings) {
  std::vector<std::pair<float, float>> rows;
  for (int r = 0; r <= rings; ++r) rows.push_back({std::numbers::pi_v<float> * float(r) / float(rings), 0.0f});
  return lat_long(segments, rows);
}

ShapeMesh make_capsule_mesh(int segments, int rings_per_cap) {
  // The upper hemisphere's rows carry cap +1, the lower one's -1; the two equator rows make
  // the cylinder between them once the shader moves them apart.
  std::vector<std::pair<float, float>> rows;
  const float half_pi = std::numbers::pi_v<float> * 0.5f;
  for (int r = 0; r <= rings_per_cap; ++r) rows.push_back({half_pi * float(r) / float(rings_per_cap), 1.0f});
  for (int r = 0; r <= rings_per_cap; ++r) rows.push_back({half_pi + half_pi * float(r) / float(rings_per_cap), -1.0f});
  return lat_long(segments, rows);
}

ShapeMesh make_plane_mesh() {
  ShapeMesh m;
  const glm::vec3 up{0, 1, 0};
  for (const auto& [x, z] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
    m.vertices.push_back({{x, 0, z}, up, 0});
  }
  add_triangle(m, 0, 1, 2, up);
  add_triangle(m, 0, 2, 3, up);
  return m;
}

ShapeMesh make_triangle_mesh(const std::vector<glm::vec3>& vertices, const std::vector<int32_t>& indices) {
  ShapeMesh m;
  const auto ok = [&](int32_t i) { return i >= 0 && size_t(i) < vertices.size(); };
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const int32_t ia = indices[t], ib = indices[t + 1], ic = indices[t + 2];
    if (!ok(ia) || !ok(ib) || !ok(ic)) continue;
    const glm::vec3 a = vertices[size_t(ia)], b = vertices[size_t(ib)], c = vertices[size_t(ic)];
    const glm::vec3 cr = glm::cross(b - a, c - a);
    const float len = glm::length(cr);
    if (!(len > 0)) continue;  // degenerate: nothing to see
    const glm::vec3 n = cr / len;
    const uint32_t base = uint32_t(m.vertices.size());
    m.vertices.push_back({a, n, 0});
    m.vertices.push_back({b, n, 0});
    m.vertices.push_back({c, n, 0});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  }
  return m;
}

}  // namespace engine
