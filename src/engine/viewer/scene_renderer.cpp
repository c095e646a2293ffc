/*
 * Turns the world's drawables and models into one frame, and draws debug lines over it on request.
 * Each frame, gathered shapes become draw items pointing at shared or cached meshes, and those
 * same items feed the shadow views, a depth-only pass, the lit pass and the sorted see-through
 * pass. The scene goes into the post-processing target at a scaled size, and finishing it writes
 * the caller's framebuffer at full size. The order matters: shadows and the light grid come before
 * the shading uniforms, and cached meshes are freed only after the last draw that points at them.
 */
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
#include "engine/viewer/scene_batches.h"
#include "engine/viewer/scene_culling.h"
#include "engine/viewer/scene_digest.h"
#include "engine/viewer/scene_drawables.h"
#include "engine/viewer/scene_light_grid.h"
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

// Both the lit program and the depth program are built from this source. The lit pass accepts only
// depths equal to or nearer than the stored ones, so a position computed differently in one
// program would leave holes. The capsule shift is added after scaling, so it moves the caps
// without stretching them.
constexpr const char* kShapeVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in float a_cap;
// One instance per shape (scene_batches.h): placement, then scale and capsule shift, colours,
// and where its material's pictures start and how often they repeat.
layout(location = 3) in mat4 i_model;   // rotation and translation only
layout(location = 7) in vec4 i_scale_cap;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_emission;
layout(location = 10) in vec4 i_surface;  // xyz where the pictures start, w metres per repeat
uniform mat4 u_view_projection;
out vec3 v_world;
out vec3 v_normal;
out vec3 v_surface;  // metres from the shape's lowest corner, along its own axes
out vec3 v_axis_normal;
flat out vec4 v_color;
flat out vec3 v_emission;
flat out float v_tile;  // metres per repeat of the pictures; 0: untextured
flat out mat3 v_turn;   // the shape's rotation, to turn the normal map's directions
// The depth pass and the lit pass must place every vertex alike, to the last bit.
invariant gl_Position;
void main() {
  vec3 scale = i_scale_cap.xyz;
  vec3 local = a_position * scale + vec3(0.0, a_cap * i_scale_cap.w, 0.0);
  vec4 world = i_model * vec4(local, 1.0);
  v_world = world.xyz;
  v_surface = local - i_surface.xyz;
  v_axis_normal = a_normal;
  // A scaled shape's normals lean by the inverse of the scale.
  vec3 n = a_normal / max(scale, vec3(1e-6));
  v_normal = mat3(i_model) * n;
  v_color = i_color;
  v_emission = i_emission.xyz;
  v_tile = i_surface.w;
  v_turn = mat3(i_model);
  gl_Position = u_view_projection * world;
}
)";

// Lit by the shared scene shading (kShadingGlsl comes before this).
constexpr const char* kShapeFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec3 v_surface;
in vec3 v_axis_normal;
flat in vec4 v_color;
flat in vec3 v_emission;
flat in float v_tile;
flat in mat3 v_turn;
uniform sampler2D u_base_map;
uniform sampler2D u_normal_map;
out vec4 o_color;
void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 face = n;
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
  bool textured = v_tile > 0.0;
  vec2 uv = vec2(dot(v_surface, t), -dot(v_surface, b)) / (textured ? v_tile : 1.0);
  // Read outside the branch: a texture read needs the neighbouring pixels' coordinates for its
  // level of detail, which are defined only where every pixel of the quad reads. A plain shape
  // reads whatever the units hold and keeps its colour.
  vec3 base = texture(u_base_map, uv).rgb;
  vec3 m = texture(u_normal_map, uv).xyz * 2.0 - 1.0;
  vec3 albedo = v_color.rgb;
  if (textured) {
    albedo *= base;
    n = normalize(v_turn * (t * m.x + b * m.y) + n * m.z);
  }
  o_color = vec4(fogged(shade_mapped(albedo, v_world, face, n, 0.15) + v_emission, v_world), v_color.a);
}
)";

// Shadow views keep depth only.
constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Positions arrive already in world space, so there is no model matrix, and a line whose ends
// differ in colour blends between them.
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

// The layout of one buffer element: the stride and attribute offsets in create() are taken from
// this struct, so a reordered field follows along, but a changed type needs the component counts
// there changed too.
struct LineVertex {
  glm::vec3 position;
  glm::vec4 color;
};

// The quality the viewer draws at: the current level's, or everything on without levels.
RenderQuality current_quality(World& world) {
  // Without the service or a current level the defaults are returned as they are, and the screen's
  // own scale is not applied to them.
  const QualitySettings* q = world.find_service<QualitySettings>();
  const QualityLevel* level = q ? q->current() : nullptr;
  if (!level) return RenderQuality{};
  RenderQuality r = level->render;
  // Levels with fixed-DPI scaling draw at the target DPI over the screen's own (the phone's).
  r.render_scale *= screen_render_scale(world);
  return r;
}

}  // namespace

// Owns the GL objects and the per-collider mesh cache. Everything here is made and destroyed with
// the context current.
struct SceneRenderer::Impl {
  GLuint shapes = 0, lines = 0, depth = 0;
  GpuMesh box, sphere, capsule, plane;
  // Mesh colliders' world triangles, rebuilt when the collider moves or its mesh changes.
  struct Cached {
    GpuMesh mesh;
    // The world's transform epoch at the last upload, the mark that a later move is measured
    // against.
    uint64_t epoch = 0;
    uint64_t revision = 0;  // counts the uploads, for the shadow cache
    // The addresses and counts of the collider's arrays at the last upload. The pointers are only
    // compared, never read through, so they may outlive the arrays they came from.
    const void* vertex_data = nullptr;
    const void* index_data = nullptr;
    size_t vertex_count = 0, index_count = 0;
    // Cleared for every entry at the start of a frame and set by mesh_of(); an entry still clear
    // at the end of the frame is released.
    bool seen = false;
  };
  // Keyed by the collider's serial. Draw items hold pointers to the meshes inside, which works
  // because an unordered_map keeps its elements in place when it grows; a container that moves its
  // elements would leave earlier items dangling.
  std::unordered_map<uint64_t, Cached> meshes;
  GLuint line_vao = 0, line_vbo = 0;
  // A location of -1 is ignored by glUniform calls, so a uniform the linker dropped does no harm.
  GLint view_projection = -1, depth_view_projection = -1;
  GLint line_view_projection = -1;
  std::unique_ptr<ModelDrawer> models;  // renderers and skinned meshes that name a model
  ShapeBatches batches;
  ShadowAtlas shadows;
  LightGrid light_grid;
  std::unique_ptr<ScenePost> post;
  std::unique_ptr<SurfaceTextures> surfaces;

  // A material with either picture is textured; the missing one is drawn as its fallback.
  void set_surface(const Drawable& d, DrawItem& item) {
    // With neither picture the item keeps its default surface, and the shader takes a repeat
    // length of 0 as untextured.
    if (d.base_texture.empty() && d.normal_texture.empty()) return;
    item.base_map = surfaces->get(d.base_texture, SurfaceTextures::Kind::BaseColor);
    item.normal_map = surfaces->get(d.normal_texture, SurfaceTextures::Kind::Normal);
    item.instance.surface = glm::vec4(d.uv_corner, d.tile_size);
  }

  // Also runs when create() gives up halfway, so handles that are still 0 are passed over. The
  // members held by pointer are destroyed after this body, so the context must stay current until
  // the whole Impl is gone.
  ~Impl() {
    for (GpuMesh* m : {&box, &sphere, &capsule, &plane}) m->release();
    for (auto& [serial, c] : meshes) c.mesh.release();
    if (line_vao) glDeleteVertexArrays(1, &line_vao);
    if (line_vbo) glDeleteBuffers(1, &line_vbo);
    if (shapes) glDeleteProgram(shapes);
    if (lines) glDeleteProgram(lines);
    if (depth) glDeleteProgram(depth);
  }

  // The mesh collider's cached triangles, uploaded again when they changed.
  Cached* mesh_of(World& world, const Drawable& d) {
    MeshCollider* c = d.mesh.get();
    if (!c) return nullptr;
    Cached& cached = meshes[c->serial()];
    // Marked before the staleness test, so that a collider with nothing to upload is kept as well.
    cached.seen = true;
    // The triangles are stored in world space, so a move alone makes them stale, as does a change
    // of the arrays' address or size. A new entry has no vertex array yet and always uploads.
    const bool stale = !cached.mesh.vao || c->transform().changed_since(cached.epoch) ||
                       cached.vertex_data != c->vertices().data() || cached.index_data != c->triangles().data() ||
                       cached.vertex_count != c->vertices().size() || cached.index_count != c->triangles().size();
    if (stale) {
      std::vector<glm::vec3> v;
      std::vector<int32_t> i;
      c->append_world_triangles(v, i);
      cached.mesh.upload(make_triangle_mesh(v, i));
      cached.epoch = world.transform_epoch();
      // The revision enters the shadow digest. A collider whose mesh changed while its serial and
      // matrix stayed the same would otherwise digest alike and keep its old shadow.
      cached.revision += 1;
      cached.vertex_data = c->vertices().data();
      cached.index_data = c->triangles().data();
      cached.vertex_count = c->vertices().size();
      cached.index_count = c->triangles().size();
    }
    return &cached;
  }

  // What each drawable draws with: its mesh, its instance and its box in the world.
  std::vector<DrawItem> items_of(World& world, const std::vector<Drawable>& drawables) {
    std::vector<DrawItem> out;
    out.reserve(drawables.size());
    for (const Drawable& d : drawables) {
      DrawItem item;
      item.order = uint64_t(d.shape);
      switch (d.shape) {
        case Drawable::Shape::Box: item.mesh = &box; break;
        case Drawable::Shape::Sphere: item.mesh = &sphere; break;
        case Drawable::Shape::Capsule: item.mesh = &capsule; break;
        case Drawable::Shape::Plane: item.mesh = &plane; break;
        case Drawable::Shape::Mesh: {
          Cached* c = mesh_of(world, d);
          // The collider behind this drawable is gone, so there is nothing to draw and the item is
          // left out.
          if (!c) continue;
          item.mesh = &c->mesh;
          // Adding the serial keeps two colliders with the same placement apart in the digest,
          // where the shape's number alone would not.
          item.order += d.mesh->serial();
          item.revision = c->revision;
          item.two_sided = true;
          break;
        }
      }
      // An empty mesh, such as a collider without triangles, makes no item and so does not count
      // among the drawables either.
      if (!item.mesh->count) continue;
      // The scale stays out of the matrix and travels separately, because the shader uses the
      // matrix's upper 3 x 3 part as a pure rotation for normals and for the normal map's
      // directions.
      item.instance.model = glm::translate(glm::mat4(1.0f), d.position) * glm::mat4_cast(d.rotation);
      item.instance.scale_cap = glm::vec4(d.scale, d.cap);
      item.instance.color = d.color;
      item.instance.emission = glm::vec4(d.emission, 0.0f);
      set_surface(d, item);
      // A collider's vertices are world positions already, so its mesh bounds serve as they are;
      // the unit shapes need theirs worked out from the drawable.
      item.bounds = d.shape == Drawable::Shape::Mesh ? item.mesh->bounds : shape_bounds(d);
      // An alpha of 0.998 goes to the sorted, blended pass; 0.9995 counts as opaque. The small
      // margin keeps rounding in a colour from costing a shape its place in the depth pass.
      item.see_through = d.color.w < 0.999f;
      out.push_back(item);
    }
    return out;
  }

  // A digest of the opaque shapes a shadow view sees and of where they stand.
  static uint64_t shapes_digest(const std::vector<DrawItem>& items, const Frustum& f) {
    // Only what alters a shadow's outline goes in: which mesh, its revision, its placement and its
    // scale. Colour and emission are left out, so a shape that merely glows or changes hue does
    // not cause its shadow views to be drawn again. The items' list order counts too, as each
    // digest step builds on the one before.
    uint64_t h = kDigestStart;
    for (const DrawItem& i : items) {
      // Shapes outside the view are skipped, so movement elsewhere in the world leaves this view's
      // digest alone.
      if (i.see_through || !f.sees(i.bounds)) continue;
      digest(h, &i.order, sizeof i.order);
      digest(h, &i.revision, sizeof i.revision);
      digest(h, &i.instance.model, sizeof i.instance.model);
      digest(h, &i.instance.scale_cap, sizeof i.instance.scale_cap);
    }
    return h;
  }

  // Call this after the frame's last draw, since draw items point at the meshes released here. It
  // relies on the flags having been cleared before the items were gathered; erase() returns the
  // next entry, so the loop steps forward itself only when it keeps one.
  void forget_unseen_meshes() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.seen) {
        ++it;
      } else {
        it->second.mesh.release();
        it = meshes.erase(it);
      }
    }
  }
};

SceneRenderer::SceneRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete; in the header the unique_ptr could not delete it.
SceneRenderer::~SceneRenderer() = default;

// Any step that fails returns null, with the reason left in `error` by the helper that failed, and
// the Impl's destructor frees what was made up to then.
std::unique_ptr<SceneRenderer> SceneRenderer::create(std::string& error) {
  auto impl = std::make_unique<Impl>();
  // The fragment shader is joined from three pieces because GLSL wants the version line first, and
  // neither the shading code nor the shape shader carries one.
  impl->shapes = link_program(kShapeVertex, {"#version 330 core\n", kShadingGlsl, kShapeFragment}, error);
  if (!impl->shapes) return nullptr;
  impl->lines = link_program(kLineVertex, kLineFragment, error);
  if (!impl->lines) return nullptr;
  impl->depth = link_program(kShapeVertex, kDepthFragment, error);
  if (!impl->depth) return nullptr;
  impl->view_projection = glGetUniformLocation(impl->shapes, "u_view_projection");
  impl->depth_view_projection = glGetUniformLocation(impl->depth, "u_view_projection");
  impl->surfaces = std::make_unique<SurfaceTextures>();
  // Sampler units are part of the program's state, so setting them once is enough, but glUniform
  // writes to the program in use and it has to be bound first.
  glUseProgram(impl->shapes);
  glUniform1i(glGetUniformLocation(impl->shapes, "u_base_map"), kBaseMapUnit);
  glUniform1i(glGetUniformLocation(impl->shapes, "u_normal_map"), kNormalMapUnit);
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
  // The buffer must be bound before the attribute pointers are set: each pointer call records the
  // current array buffer in the vertex array, so drawing later needs only the vertex array for its
  // inputs.
  glBindBuffer(GL_ARRAY_BUFFER, impl->line_vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), offset(offsetof(LineVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), offset(offsetof(LineVertex, color)));
  glBindVertexArray(0);
  return std::unique_ptr<SceneRenderer>(new SceneRenderer(std::move(impl)));
}

// Runs the whole frame and returns its counts. The stages share `items`, whose elements the draw
// lists point to, so that vector has to stay unchanged until the last draw.
SceneStats SceneRenderer::draw(World& world, const CameraView& view, int width, int height, const SceneFrame& frame) {
  Impl& s = *impl_;
  GLint target = 0;
  // The caller's framebuffer is noted before the shadow and post stages bind their own, and handed
  // to finish() at the end.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  const RenderQuality quality = current_quality(world);
  ViewerHooks* hooks = world.find_service<ViewerHooks>();
  const ViewerHooks::Fog fog = hooks ? hooks->fog() : ViewerHooks::Fog{};
  // The scale is held between a quarter and full size, and the scaled sides are rounded and at
  // least 1: 1001 pixels at 0.5 give int(500.5 + 0.5) = 501, and a width of 0 still gives 1.
  const float scale = std::clamp(quality.render_scale, 0.25f, 1.0f);
  const int sw = std::max(1, int(float(width) * scale + 0.5f)), sh = std::max(1, int(float(height) * scale + 0.5f));

  // The aspect ratio comes from the output size, not the rounded scaled one, so the picture keeps
  // its proportions at every render scale. A height of 0 is taken as 1 to avoid dividing by it.
  const glm::mat4 vp = view.projection(float(width) / float(std::max(height, 1))) * view.view();
  const ShadingLight flashlight = flashlight_from(view.position, view.rotation);
  const SceneLighting lighting = gather_lights(world, view.position, frame.flashlight ? &flashlight : nullptr);
  FrameShading shading;
  // The loop below writes one slot per light, so gather_lights() must return no more lights than
  // FrameShading's arrays hold.
  shading.light_count = int(lighting.lights.size());
  for (size_t i = 0; i < lighting.lights.size(); ++i) {
    const ShadingLight& l = lighting.lights[i];
    // The w component tells the shader the kind of light: 0 for a point, 1 for a spot, 2 for a
    // directional one. It compares against 0.5 and 1.5.
    shading.position[i] = glm::vec4(l.position, float(int(l.type == LightType::Spot) + 2 * int(l.type == LightType::Directional)));
    shading.direction[i] = glm::vec4(l.direction, l.range);
    shading.color[i] = glm::vec4(l.color, l.cos_half_angle);
  }
  shading.ambient = lighting.ambient;
  shading.eye = view.position;
  shading.fog_color = fog.color;
  shading.fog_density = std::max(fog.density, 0.0f);

  // The root has to be set before items_of() below, which asks for the pictures.
  if (const Assets* assets = world.find_service<Assets>()) s.surfaces->set_root(assets->content_root());
  s.surfaces->set_anisotropy(quality.texture_anisotropy);
  // The flags are cleared before items_of() sets them again for the colliders still in the scene.
  for (auto& [serial, c] : s.meshes) c.seen = false;
  const std::vector<Drawable> drawables = gather_drawables(world);
  const std::vector<DrawItem> items = s.items_of(world, drawables);
  s.models->prepare(world);
  SceneStats stats;
  // A scissor box left on by the caller would cut off clears and draws in the offscreen targets,
  // and blending would mix the opaque shapes with what lies under them.
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  // Outward faces come out clockwise on screen through the left-handed view, so that is
  // the front; from inside a shape (the player's own capsule) nothing is drawn.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  // The stand-in light of an unlit scene only makes it readable: it casts nothing.
  RenderQuality shadowing = quality;
  // If a level allows four shadowed lights, an unlit scene gets one with the flashlight on and
  // none without it.
  if (lighting.defaulted) shadowing.shadowed_lights = std::min(shadowing.shadowed_lights, frame.flashlight ? 1 : 0);
  // Holds the shadow and depth-only work. The lit pass is counted separately in `lit` and added at
  // the end, because the number of shapes drawn must come from that pass alone.
  DrawCounts counts;
  ShadowCasters casters;
  // Sums up everything that could change a shadow view's depth, shapes first and then models, so
  // that a view whose digest is unchanged can be kept from an earlier frame.
  casters.digest = [&](const glm::mat4& light_vp) {
    const Frustum f(light_vp);
    uint64_t h = Impl::shapes_digest(items, f);
    const uint64_t m = s.models->state(f);
    digest(h, &m, sizeof m);
    return h;
  };
  // Whatever is drawn here has to be covered by the digest above, with the same frustum. A caster,
  // or a property of one that moves its outline, added only here would leave an outdated shadow
  // standing.
  casters.draw = [&](const glm::mat4& light_vp) {
    const Frustum f(light_vp);
    glUseProgram(s.depth);
    glUniformMatrix4fv(s.depth_view_projection, 1, GL_FALSE, glm::value_ptr(light_vp));
    counts += s.batches.draw(visible_by_mesh(items, f), Surfaces::Skipped);
    counts += s.models->draw(light_vp, nullptr, f);
  };
  // Shadows are drawn before begin() binds the float target, so the rest of the scene can be drawn
  // there without switching back.
  const ShadowPasses passes = s.shadows.render(shading, shadowing, casters);

  s.post->begin(sw, sh);
  // Clearing to the fog colour lets distant shapes fade into the background without an edge.
  glClearColor(fog.color.x, fog.color.y, fog.color.z, 1.0f);
  glClearDepthf(1.0f);  // GL ES has only the float form
  // glClear obeys the depth mask, so with writes switched off the old depth would survive the
  // clear.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);

  const Frustum seen(vp);
  // The grid is laid over the scaled size, since the shader finds its cell from pixel coordinates
  // in the scaled target. This must come before bind_shading(), which uploads the grid's fields.
  s.light_grid.update(shading, vp, view.position, sw, sh);
  const std::vector<const DrawItem*> opaque = visible_by_mesh(items, seen);
  // Depth first, then light: every pixel is shaded once, by the surface that shows, however
  // many lie behind it. The lighting is most of a frame's cost on a phone's GPU (and on a
  // software renderer); the second pass over the vertices is little.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glUseProgram(s.depth);
  glUniformMatrix4fv(s.depth_view_projection, 1, GL_FALSE, glm::value_ptr(vp));
  counts += s.batches.draw(opaque, Surfaces::Skipped);
  counts += s.models->draw(vp, nullptr, seen);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The lit pass repeats the depths already stored, so "less" would reject every pixel. Writing
  // them again would be wasted work, hence the mask below.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glUseProgram(s.shapes);
  glUniformMatrix4fv(s.view_projection, 1, GL_FALSE, glm::value_ptr(vp));
  bind_shading(s.shapes, shading, 1);
  // Where two faces lie in one plane (overlapping walls) both pass "equal or nearer" and the
  // last drawn shows. In reverse list order that is the first listed, the one that showed
  // before there was a depth pass, rather than a seam of both.
  const std::vector<const DrawItem*> lit_order(opaque.rbegin(), opaque.rend());
  DrawCounts lit = s.batches.draw(lit_order, Surfaces::Bound);
  lit += s.models->draw(vp, &shading, seen);
  // The model drawer may have switched programs. The shading uniforms set earlier stay with this
  // program, so binding it again is enough.
  glUseProgram(s.shapes);
  // See-through shapes last, farthest first, blended over what is behind them.
  std::vector<const DrawItem*> see_through;
  for (const DrawItem& i : items) {
    if (i.see_through && seen.sees(i.bounds)) see_through.push_back(&i);
  }
  const Vec3 eye = view.position;
  // Distance is measured to the shape's origin, the matrix's fourth column, so a shape 10 metres
  // away is drawn before one at 4. The sort is stable, so shapes at equal distance keep their list
  // order.
  auto distance = [&eye](const DrawItem* i) { return glm::length(glm::vec3(i->instance.model[3]) - eye); };
  std::stable_sort(see_through.begin(), see_through.end(),
                   [&](const DrawItem* a, const DrawItem* b) { return distance(a) > distance(b); });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Depth testing is still on and depth writing still off: opaque surfaces hide these shapes, but
  // they do not hide one another.
  lit += s.batches.draw(see_through, Surfaces::Bound);
  // Depth writing and the plain "less" test are put back for whatever draws next.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);

  PostSettings post;
  post.bloom = quality.bloom;
  post.vignette_and_grain = quality.post_effects;
  post.hurt = hooks ? hooks->hurt(world) : 0.0f;
  post.frame = frame.frame;
  // Here the scaled picture is brought up to the full output size, which is why this takes `width`
  // and `height` where begin() took the scaled pair.
  const int post_passes = s.post->finish(GLuint(target), width, height, post);
  glEnable(GL_DEPTH_TEST);
  // Nothing reads the items' meshes after this point; only the number of items is still used
  // below.
  s.forget_unseen_meshes();

  counts += lit;
  stats.drawables = int(items.size()) + s.models->prepared_count();
  stats.drawn = lit.items;
  stats.lights = int(lighting.lights.size());
  stats.default_light = lighting.defaulted;
  stats.shadow_views = passes.views;
  stats.shadow_passes = passes.drawn;
  // A full-screen pass is one triangle.
  stats.draw_calls = counts.draw_calls + post_passes;
  stats.triangles = counts.triangles + post_passes;
  return stats;
}

// Draws into the framebuffer bound at the time, at full size and after draw(), so lines stay sharp
// at a low render scale. With no lines it returns before touching any GL state.
void SceneRenderer::draw_lines(const DebugDraw& draw, const CameraView& view, int width, int height) {
  if (draw.lines().empty()) return;
  Impl& s = *impl_;
  std::vector<LineVertex> v;
  v.reserve(draw.lines().size() * 2);
  for (const DebugDraw::Line& l : draw.lines()) {
    v.push_back({l.a, l.color});
    v.push_back({l.b, l.color});
  }
  // The same projection as in draw(), so the lines land on the shapes they describe.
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
  // The buffer is replaced whole on each call, so it needs no size kept between frames and the
  // driver need not wait for the previous contents.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(LineVertex)), v.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, GLsizei(v.size()));
  glBindVertexArray(0);
  glUseProgram(0);
  // Only blending is restored; the depth test and face culling remain off for the next drawing
  // code.
  glDisable(GL_BLEND);
}

}  // namespace engine
