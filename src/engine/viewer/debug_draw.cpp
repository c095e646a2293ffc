/*
 * Breaks each shape into straight segments and collects them in one list, with labels and panel
 * text in two others. All shapes end in line(), so a renderer needs no other geometry. The lists
 * only grow until clear() empties them, so shapes from an earlier frame stay until then.
 */
#include "engine/viewer/debug_draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

void DebugDraw::line(const glm::vec3& a, const glm::vec3& b, const glm::vec4& color) {
  lines_.push_back({a, b, color});
}

void DebugDraw::path(std::span<const glm::vec3> points, const glm::vec4& color) {
  // Starting at 1 gives n - 1 segments for n points and never touches an empty span.
  for (size_t i = 1; i < points.size(); ++i) line(points[i - 1], points[i], color);
}

namespace {
// A circle in the plane spanned by u and v.
void ring(DebugDraw& d, const glm::vec3& c, const glm::vec3& u, const glm::vec3& v, float r,
          const glm::vec4& color, int segments) {
  // Each piece starts where the last one ended, so the ring has no gaps. With 4 segments the step
  // is a quarter turn and the corners are c + u*r, c + v*r, c - u*r and c - v*r.
  const float step = 2.0f * std::numbers::pi_v<float> / float(segments);
  glm::vec3 prev = c + u * r;
  for (int i = 1; i <= segments; ++i) {
    const float a = step * float(i);
    const glm::vec3 p = c + (u * std::cos(a) + v * std::sin(a)) * r;
    d.line(prev, p, color);
    prev = p;
  }
}
}  // namespace

void DebugDraw::circle(const glm::vec3& center, float radius, const glm::vec4& color, int segments) {
  // Clamped because ring() divides by the count, and fewer than 3 pieces would enclose no area.
  ring(*this, center, {1, 0, 0}, {0, 0, 1}, radius, color, std::clamp(segments, 3, 256));
}

void DebugDraw::wire_sphere(const glm::vec3& center, float radius, const glm::vec4& color) {
  ring(*this, center, {1, 0, 0}, {0, 0, 1}, radius, color, 32);
  ring(*this, center, {1, 0, 0}, {0, 1, 0}, radius, color, 32);
  ring(*this, center, {0, 1, 0}, {0, 0, 1}, radius, color, 32);
}

void DebugDraw::wire_triangles(std::span<const glm::vec3> vertices, std::span<const int32_t> indices,
                               const glm::vec4& color) {
  const auto at = [&](int32_t i) { return i >= 0 && size_t(i) < vertices.size(); };
  // Written as t + 2 because size() - 2 would wrap round to a huge number for an empty list. Seven
  // indices give two triangles.
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const int32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (!at(a) || !at(b) || !at(c)) continue;  // bad data is the mesh's to report, not ours
    // An edge shared by two triangles is added once for each of them.
    line(vertices[size_t(a)], vertices[size_t(b)], color);
    line(vertices[size_t(b)], vertices[size_t(c)], color);
    line(vertices[size_t(c)], vertices[size_t(a)], color);
  }
}

void DebugDraw::cross(const glm::vec3& at, float size, const glm::vec4& color) {
  // `size` is the full length of an arm: a size of 1 reaches 0.5 to either side of the point.
  const float h = size * 0.5f;
  line(at - glm::vec3(h, 0, 0), at + glm::vec3(h, 0, 0), color);
  line(at - glm::vec3(0, h, 0), at + glm::vec3(0, h, 0), color);
  line(at - glm::vec3(0, 0, h), at + glm::vec3(0, 0, h), color);
}

void DebugDraw::label(const glm::vec3& at, std::string_view text, const glm::vec4& color) {
  labels_.push_back({at, std::string(text), color});
}

void DebugDraw::panel_text(std::string_view text, const glm::vec4& color) {
  // The text is copied, so a caller may pass a temporary string, as the built-in overlay does.
  panel_.push_back({std::string(text), color});
}

void DebugDraw::clear() {
  lines_.clear();
  labels_.clear();
  panel_.clear();
}

}  // namespace engine
