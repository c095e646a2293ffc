#include "engine/viewer/scene_renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "engine/app/quality.h"
#include "engine/core/assets.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/mesh_collider.h"
#include "engine/viewer/debug_draw.h"
#include "engine/viewer/gl.h"
#include "engine/viewer/model_drawer.h"
#include "engine/viewer/scene_drawables.h"
#include "engine/viewer/scene_lights.h"
#include "engine/viewer/scene_post.h"
#include "engine/viewer/scene_shading.h"
#include "engine/viewer/scene_shadows.h"
#include "engine/viewer/shader_build.h"
#include "engine/viewer/shape_meshes.h"
#include "engine/viewer/surface_textures.h"
#include "engine/viewer/viewer_hooks.h"

namespace engine {
namespace {

constexpr const char* kShapeVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in float a_cap;
uniform mat4 u_view_projection;
uniform mat4 u_model;   // rotation and translation only
uniform vec3 u_scale;
uniform float u_cap;
uniform vec3 u_uv_corner;
out vec3 v_world;
out vec3 v_normal;
out vec3 v_surface;  // metres from the shape's lowest corner, along its own axes
out vec3 v_axis_normal;
void main() {
  vec3 local = a_position * u_scale + vec3(0.0, a_cap * u_cap, 0.0);
  vec4 world = u_model * vec4(local, 1.0);
  v_world = world.xyz;
  v_surface = local - u_uv_corner;
  v_axis_normal = a_normal;
  // A scaled shape's normals lean by the inverse of the scale.
  vec3 n = a_normal / max(u_scale, vec3(1e-6));
  v_normal = mat3(u_model) * n;
  gl_Position = u_view_projection * world;
}
)";

// Lit by the shared scene shading (kShadingGlsl comes before this).
constexpr const char* kShapeFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec3 v_surface;
in vec3 v_axis_normal;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform mat4 u_model;
uniform int u_textured;
uniform sampler2D u_base_map;
uniform sampler2D u_normal_map;
uniform float u_tile;
out vec4 o_color;
void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 face = n;
  vec3 albedo = u_color.rgb;
  if (u_textured != 0) {
    // Each face takes the picture across its two own axes, upright on walls, so a box's size
    // in metres sets how often it repeats. t and b point along the picture's x and up it.
    vec3 a = abs(v_axis_normal), s = sign(v_axis_normal);
    vec3 t = vec3(s.y, 0.0, 0.0), b = vec3(0.0, 0.0, 1.0);
    if (a.x >= a.y && a.x >= a.z) {
      t = vec3(0.0, 0.0, s.x);
      b = vec3(0.0, 1.0, 0.0);
    } else if (a.z >= a.y) {
      t = vec3(-s.z, 0.0, 0.0);
      b = vec3(0.0, 1.0, 0.0);
    }
    vec2 uv = vec2(dot(v_surface, t), -dot(v_surface, b)) / u_tile;
    albedo *= texture(u_base_map, uv).rgb;
    vec3 m = texture(u_normal_map, uv).xyz * 2.0 - 1.0;
    mat3 turn = mat3(u_model);
    n = normalize(turn * t * m.x + turn * b * m.y + n * m.z);
  }
  o_color = vec4(fogged(shade_mapped(albedo, v_world, face, n, 0.15) + u_emission, v_world), u_color.a);
}
)";

// Shadow views keep depth only.
constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

constexpr const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_projection;
out vec4 v_color;
void main() {
  v_color = a_color;
  gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

constexpr const char* kLineFragment = R"(#version 330 core
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

// Vertex attribute offsets are byte offsets handed to GL as pointers.
const void* offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;

  void upload(const ShapeMesh& m) {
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
    glBindVertexArray(0);
    count = GLsizei(m.indices.size());
  }
  void release() {
    if (!vao) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
    vao = vbo = ebo = 0;
  }
};

struct LineVertex {
  glm::vec3 position;
  glm::vec4 color;
};

struct ShapeUniforms {
  GLint view_projection = -1, model = -1, scale = -1, cap = -1, color = -1, emission = -1;
  GLint textured = -1, tile = -1, uv_corner = -1;
  void find(GLuint p) {
    textured = glGetUniformLocation(p, "u_textured");
    tile = glGetUniformLocation(p, "u_tile");
    uv_corner = glGetUniformLocation(p, "u_uv_corner");
    view_projection = glGetUniformLocation(p, "u_view_projection");
    model = glGetUniformLocation(p, "u_model");
    scale = glGetUniformLocation(p, "u_scale");
    cap = glGetUniformLocation(p, "u_cap");
    color = glGetUniformLocation(p, "u_color");
    emission = glGetUniformLocation(p, "u_emission");
  }
};

// The quality the viewer draws at: the current level's, or everything on without levels.
RenderQuality current_quality(World& world) {
  const QualitySettings* q = world.find_service<QualitySettings>();
  const QualityLevel* level = q ? q->current() : nullptr;
  if (!level) return RenderQuality{};
  RenderQuality r = level->render;
  // Levels with fixed-DPI scaling draw at the target DPI over the screen's own (the phone's).
  r.render_scale *= screen_render_scale(world);
  return r;
}

}  // namespace

struct SceneRenderer::Impl {
  GLuint shapes = 0, lines = 0, depth = 0;
  GpuMesh box, sphere, capsule, plane;
  // Mesh colliders' world triangles, rebuilt when the collider moves or its mesh changes.
  struct Cached {
    GpuMesh mesh;
    uint64_t epoch = 0;
    const void* vertex_data = nullptr;
    const void* index_data = nullptr;
    size_t vertex_count = 0, index_count = 0;
    bool seen = false;
  };
  std::unordered_map<uint64_t, Cached> meshes;
  GLuint line_vao = 0, line_vbo = 0;
  ShapeUniforms u, depth_u;
  GLint line_view_projection = -1;
  std::unique_ptr<ModelDrawer> models;  // renderers and skinned meshes that name a model
  ShadowAtlas shadows;
  std::unique_ptr<ScenePost> post;
  std::unique_ptr<SurfaceTextures> surfaces;

  // The material's pictures on units 2 and 3 (the shadow atlas has 1); shadow views skip them.
  void bind_surface(const Drawable& d, const ShapeUniforms& su) {
    if (su.textured < 0) return;
    const bool textured = !d.base_texture.empty() || !d.normal_texture.empty();
    glUniform1i(su.textured, textured ? 1 : 0);
    if (!textured) return;
    glUniform1f(su.tile, d.tile_size);
    glUniform3fv(su.uv_corner, 1, glm::value_ptr(d.uv_corner));
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, surfaces->get(d.base_texture, SurfaceTextures::Kind::BaseColor));
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, surfaces->get(d.normal_texture, SurfaceTextures::Kind::Normal));
    glActiveTexture(GL_TEXTURE0);
  }

  ~Impl() {
    for (GpuMesh* m : {&box, &sphere, &capsule, &plane}) m->release();
    for (auto& [serial, c] : meshes) c.mesh.release();
    if (line_vao) glDeleteVertexArrays(1, &line_vao);
    if (line_vbo) glDeleteBuffers(1, &line_vbo);
    if (shapes) glDeleteProgram(shapes);
    if (lines) glDeleteProgram(lines);
    if (depth) glDeleteProgram(depth);
  }

  GpuMesh* mesh_for(World& world, const Drawable& d) {
    switch (d.shape) {
      case Drawable::Shape::Box: return &box;
      case Drawable::Shape::Sphere: return &sphere;
      case Drawable::Shape::Capsule: return &capsule;
      case Drawable::Shape::Plane: return &plane;
      case Drawable::Shape::Mesh: break;
    }
    MeshCollider* c = d.mesh.get();
    if (!c) return nullptr;
    Cached& cached = meshes[c->serial()];
    cached.seen = true;
    const bool stale = !cached.mesh.vao || c->transform().changed_since(cached.epoch) ||
                       cached.vertex_data != c->vertices().data() || cached.index_data != c->triangles().data() ||
                       cached.vertex_count != c->vertices().size() || cached.index_count != c->triangles().size();
    if (stale) {
      std::vector<glm::vec3> v;
      std::vector<int32_t> i;
      c->append_world_triangles(v, i);
      cached.mesh.upload(make_triangle_mesh(v, i));
      cached.epoch = world.transform_epoch();
      cached.vertex_data = c->vertices().data();
      cached.index_data = c->triangles().data();
      cached.vertex_count = c->vertices().size();
      cached.index_count = c->triangles().size();
    }
    return &cached.mesh;
  }

  void draw_one(World& world, const Drawable& d, const ShapeUniforms& su) {
    GpuMesh* m = mesh_for(world, d);
    if (!m || !m->count) return;
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), d.position) * glm::mat4_cast(d.rotation);
    glUniformMatrix4fv(su.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniform3fv(su.scale, 1, glm::value_ptr(d.scale));
    glUniform1f(u.cap, d.cap);
    glUniform4fv(su.color, 1, glm::value_ptr(d.color));
    glUniform3fv(su.emission, 1, glm::value_ptr(d.emission));
    bind_surface(d, su);
    // A mesh collider has no inside and its triangles may be wound either way: both sides show.
    const bool two_sided = d.shape == Drawable::Shape::Mesh;
    if (two_sided) glDisable(GL_CULL_FACE);
    glBindVertexArray(m->vao);
    glDrawElements(GL_TRIANGLES, m->count, GL_UNSIGNED_INT, nullptr);
    if (two_sided) glEnable(GL_CULL_FACE);
  }
};

SceneRenderer::SceneRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SceneRenderer::~SceneRenderer() = default;

std::unique_ptr<SceneRenderer> SceneRenderer::create(std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->shapes = link_program(kShapeVertex, {"#version 330 core\n", kShadingGlsl, kShapeFragment}, error);
  if (!impl->shapes) return nullptr;
  impl->lines = link_program(kLineVertex, kLineFragment, error);
  if (!impl->lines) return nullptr;
  impl->depth = link_program(kShapeVertex, kDepthFragment, error);
  if (!impl->depth) return nullptr;
  impl->u.find(impl->shapes);
  impl->depth_u.find(impl->depth);
  impl->surfaces = std::make_unique<SurfaceTextures>();
  glUseProgram(impl->shapes);
  glUniform1i(glGetUniformLocation(impl->shapes, "u_base_map"), 2);
  glUniform1i(glGetUniformLocation(impl->shapes, "u_normal_map"), 3);
  glUseProgram(0);
  impl->post = ScenePost::create(error);
  if (!impl->post) return nullptr;
  impl->line_view_projection = glGetUniformLocation(impl->lines, "u_view_projection");
  impl->models = ModelDrawer::create(error);
  if (!impl->models) return nullptr;
  impl->box.upload(make_box_mesh());
  impl->sphere.upload(make_sphere_mesh());
  impl->capsule.upload(make_capsule_mesh());
  impl->plane.upload(make_plane_mesh());
  glGenVertexArrays(1, &impl->line_vao);
  glGenBuffers(1, &impl->line_vbo);
  glBindVertexArray(impl->line_vao);
  glBindBuffer(GL_ARRAY_BUFFER, impl->line_vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), offset(offsetof(LineVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), offset(offsetof(LineVertex, color)));
  glBindVertexArray(0);
  return std::unique_ptr<SceneRenderer>(new SceneRenderer(std::move(impl)));
}

SceneStats SceneRenderer::draw(World& world, const CameraView& view, int width, int height, const SceneFrame& frame) {
  Impl& s = *impl_;
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  const RenderQuality quality = current_quality(world);
  ViewerHooks* hooks = world.find_service<ViewerHooks>();
  const ViewerHooks::Fog fog = hooks ? hooks->fog() : ViewerHooks::Fog{};
  const float scale = std::clamp(quality.render_scale, 0.25f, 1.0f);
  const int sw = std::max(1, int(float(width) * scale + 0.5f)), sh = std::max(1, int(float(height) * scale + 0.5f));

  const glm::mat4 vp = view.projection(float(width) / float(std::max(height, 1))) * view.view();
  const ShadingLight flashlight = flashlight_from(view.position, view.rotation);
  const SceneLighting lighting = gather_lights(world, view.position, frame.flashlight ? &flashlight : nullptr);
  FrameShading shading;
  shading.light_count = int(lighting.lights.size());
  for (size_t i = 0; i < lighting.lights.size(); ++i) {
    const ShadingLight& l = lighting.lights[i];
    shading.position[i] = glm::vec4(l.position, float(int(l.type == LightType::Spot) + 2 * int(l.type == LightType::Directional)));
    shading.direction[i] = glm::vec4(l.direction, l.range);
    shading.color[i] = glm::vec4(l.color, l.cos_half_angle);
  }
  shading.ambient = lighting.ambient;
  shading.eye = view.position;
  shading.fog_color = fog.color;
  shading.fog_density = std::max(fog.density, 0.0f);

  if (const Assets* assets = world.find_service<Assets>()) s.surfaces->set_root(assets->content_root());
  for (auto& [serial, c] : s.meshes) c.seen = false;
  std::vector<Drawable> drawables = gather_drawables(world);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  // Outward faces come out clockwise on screen through the left-handed view, so that is
  // the front; from inside a shape (the player's own capsule) nothing is drawn.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  // The stand-in light of an unlit scene only makes it readable: it casts nothing.
  RenderQuality shadowing = quality;
  if (lighting.defaulted) shadowing.shadowed_lights = std::min(shadowing.shadowed_lights, frame.flashlight ? 1 : 0);
  const int shadow_views = s.shadows.render(shading, shadowing, [&](const glm::mat4& light_vp) {
    glUseProgram(s.depth);
    glUniformMatrix4fv(s.depth_u.view_projection, 1, GL_FALSE, glm::value_ptr(light_vp));
    for (const Drawable& d : drawables) {
      if (d.color.w >= 0.999f) s.draw_one(world, d, s.depth_u);
    }
    s.models->draw(world, light_vp, nullptr);
  });

  s.post->begin(sw, sh);
  glClearColor(fog.color.x, fog.color.y, fog.color.z, 1.0f);
  glClearDepthf(1.0f);  // GL ES has only the float form
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);

  glUseProgram(s.shapes);
  glUniformMatrix4fv(s.u.view_projection, 1, GL_FALSE, glm::value_ptr(vp));
  bind_shading(s.shapes, shading, 1);
  std::vector<const Drawable*> see_through;
  for (const Drawable& d : drawables) {
    if (d.color.w < 0.999f) {
      see_through.push_back(&d);
    } else {
      s.draw_one(world, d, s.u);
    }
  }
  const int models = s.models->draw(world, vp, &shading);
  glUseProgram(s.shapes);
  // See-through shapes last, farthest first, blended over what is behind them.
  const Vec3 eye = view.position;
  std::sort(see_through.begin(), see_through.end(), [&eye](const Drawable* a, const Drawable* b) {
    return glm::length(a->position - eye) > glm::length(b->position - eye);
  });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Drawable* d : see_through) s.draw_one(world, *d, s.u);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);

  PostSettings post;
  post.bloom = quality.bloom;
  post.vignette_and_grain = quality.post_effects;
  post.hurt = hooks ? hooks->hurt(world) : 0.0f;
  post.frame = frame.frame;
  s.post->finish(GLuint(target), width, height, post);
  glEnable(GL_DEPTH_TEST);

  for (auto it = s.meshes.begin(); it != s.meshes.end();) {
    if (it->second.seen) {
      ++it;
    } else {
      it->second.mesh.release();
      it = s.meshes.erase(it);
    }
  }
  SceneStats stats{int(drawables.size()) + models, int(lighting.lights.size()), lighting.defaulted};
  stats.shadow_views = shadow_views;
  return stats;
}

void SceneRenderer::draw_lines(const DebugDraw& draw, const CameraView& view, int width, int height) {
  if (draw.lines().empty()) return;
  Impl& s = *impl_;
  std::vector<LineVertex> v;
  v.reserve(draw.lines().size() * 2);
  for (const DebugDraw::Line& l : draw.lines()) {
    v.push_back({l.a, l.color});
    v.push_back({l.b, l.color});
  }
  const glm::mat4 vp = view.projection(float(width) / float(std::max(height, 1))) * view.view();
  glViewport(0, 0, width, height);
  // Overlay lines show through walls: a sight ray or path behind a wall is still the point.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(s.lines);
  glUniformMatrix4fv(s.line_view_projection, 1, GL_FALSE, glm::value_ptr(vp));
  glBindVertexArray(s.line_vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.line_vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(LineVertex)), v.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, GLsizei(v.size()));
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
}

}  // namespace engine
