#include "engine/viewer/scene_batches.h"

#include <algorithm>
#include <cstddef>
#include <tuple>

#include "engine/viewer/shape_meshes.h"

namespace engine {
namespace {

// Vertex attribute offsets are byte offsets handed to GL as pointers.
const void* offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

constexpr GLuint kInstanceAttributes = 8;  // four columns of the matrix, scale, colour, emission, surface

void point_instances_at(size_t first_byte) {
  const GLsizei stride = sizeof(ShapeInstance);
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(kFirstInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                          offset(first_byte + offsetof(ShapeInstance, model) + c * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(kFirstInstanceAttribute + 4, 4, GL_FLOAT, GL_FALSE, stride,
                        offset(first_byte + offsetof(ShapeInstance, scale_cap)));
  glVertexAttribPointer(kFirstInstanceAttribute + 5, 4, GL_FLOAT, GL_FALSE, stride,
                        offset(first_byte + offsetof(ShapeInstance, color)));
  glVertexAttribPointer(kFirstInstanceAttribute + 6, 4, GL_FLOAT, GL_FALSE, stride,
                        offset(first_byte + offsetof(ShapeInstance, emission)));
  glVertexAttribPointer(kFirstInstanceAttribute + 7, 4, GL_FLOAT, GL_FALSE, stride,
                        offset(first_byte + offsetof(ShapeInstance, surface)));
}

bool same_pictures(const DrawItem& a, const DrawItem& b) {
  return a.base_map == b.base_map && a.normal_map == b.normal_map;
}

void bind_pictures(const DrawItem& i) {
  glActiveTexture(GLenum(GL_TEXTURE0 + kBaseMapUnit));
  glBindTexture(GL_TEXTURE_2D, i.base_map);
  glActiveTexture(GLenum(GL_TEXTURE0 + kNormalMapUnit));
  glBindTexture(GL_TEXTURE_2D, i.normal_map);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace

void GpuMesh::upload(const ShapeMesh& m) {
  if (!vao) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
  }
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(ShapeVertex)), m.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)), m.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), offset(offsetof(ShapeVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), offset(offsetof(ShapeVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), offset(offsetof(ShapeVertex, cap)));
  // The instance attributes advance once per instance; where they read from is set per draw.
  for (GLuint a = 0; a < kInstanceAttributes; ++a) {
    glEnableVertexAttribArray(kFirstInstanceAttribute + a);
    glVertexAttribDivisor(kFirstInstanceAttribute + a, 1);
  }
  glBindVertexArray(0);
  count = GLsizei(m.indices.size());
  bounds = {};
  for (const ShapeVertex& v : m.vertices) bounds.add(v.position);
}

void GpuMesh::release() {
  if (!vao) return;
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ebo);
  vao = vbo = ebo = 0;
}

ShapeBatches::~ShapeBatches() {
  if (instances_) glDeleteBuffers(1, &instances_);
}

DrawCounts ShapeBatches::draw(const std::vector<const DrawItem*>& items, Surfaces surfaces) {
  DrawCounts counts;
  if (items.empty()) return counts;
  if (!instances_) glGenBuffers(1, &instances_);
  staged_.clear();
  for (const DrawItem* i : items) staged_.push_back(i->instance);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // A fresh store each time: the driver need not wait for the draws that read the last one.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(staged_.size() * sizeof(ShapeInstance)), staged_.data(), GL_STREAM_DRAW);
  // Shadow views draw both sides of everything; only a pass that culls turns it off and on.
  const bool culling = glIsEnabled(GL_CULL_FACE);
  const bool pictures = surfaces == Surfaces::Bound;
  const DrawItem* bound = nullptr;  // whose pictures units 2 and 3 hold
  for (size_t first = 0; first < items.size();) {
    const DrawItem& head = *items[first];
    size_t end = first + 1;
    while (end < items.size() && items[end]->mesh == head.mesh && items[end]->two_sided == head.two_sided &&
           (!pictures || same_pictures(*items[end], head))) {
      ++end;
    }
    if (head.mesh && head.mesh->count > 0) {
      // A plain run samples nothing: whatever the units hold may stay.
      if (pictures && head.base_map && !(bound && same_pictures(*bound, head))) {
        bind_pictures(head);
        bound = &head;
      }
      // A mesh collider has no inside and its triangles may be wound either way: both sides show.
      if (head.two_sided && culling) glDisable(GL_CULL_FACE);
      glBindVertexArray(head.mesh->vao);
      point_instances_at(first * sizeof(ShapeInstance));
      glDrawElementsInstanced(GL_TRIANGLES, head.mesh->count, GL_UNSIGNED_INT, nullptr, GLsizei(end - first));
      if (head.two_sided && culling) glEnable(GL_CULL_FACE);
      counts.draw_calls += 1;
      counts.triangles += int64_t(head.mesh->count / 3) * int64_t(end - first);
      counts.items += int(end - first);
    }
    first = end;
  }
  glBindVertexArray(0);
  return counts;
}

std::vector<const DrawItem*> visible_by_mesh(const std::vector<DrawItem>& items, const Frustum& frustum) {
  std::vector<const DrawItem*> out;
  for (const DrawItem& i : items) {
    if (!i.see_through && frustum.sees(i.bounds)) out.push_back(&i);
  }
  std::stable_sort(out.begin(), out.end(), [](const DrawItem* a, const DrawItem* b) {
    return std::tie(a->order, a->base_map, a->normal_map) < std::tie(b->order, b->base_map, b->normal_map);
  });
  return out;
}

}  // namespace engine
