/*
 * Draws the world's glTF models, skinned and plain, for several views a frame. prepare() comes
 * first: it walks the SkinnedMesh and Renderer components, uploads models met for the first time,
 * stores one PreparedMesh for each mesh to draw, and frees the GPU copies of models no longer
 * used. draw() may then run once per view, lit or depth only, and skips what the frustum cannot
 * see. state() digests the same visible list. A GL context must be current for everything that
 * uploads, draws or frees.
 */
#include "engine/viewer/model_drawer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <map>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/model/gltf_reader.h"
#include "engine/model/image_decode.h"
#include "engine/model/model_pose.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh.h"
#include "engine/viewer/gl.h"
#include "engine/viewer/scene_digest.h"
#include "engine/viewer/shader_build.h"

namespace engine {
namespace {

// With u_skinned at 0 the skin matrix stays the identity and the joint attributes have no effect,
// so one program serves skinned and plain meshes. The attribute locations match those set in
// upload().
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in uvec4 a_joints;
layout(location = 4) in vec4 a_weights;
layout(std140) uniform Joints { mat4 u_joints[128]; };
uniform mat4 u_view_projection;
uniform mat4 u_model;
uniform int u_skinned;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
// The depth pass and the lit pass must place every vertex alike, to the last bit.
invariant gl_Position;
void main() {
  mat4 skin = mat4(1.0);
  if (u_skinned != 0) {
    skin = a_weights.x * u_joints[a_joints.x] + a_weights.y * u_joints[a_joints.y] +
           a_weights.z * u_joints[a_joints.z] + a_weights.w * u_joints[a_joints.w];
  }
  vec4 world = u_model * skin * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = mat3(u_model * skin) * a_normal;
  v_uv = a_uv;
  gl_Position = u_view_projection * world;
}
)";

// Lit by the shared scene shading (kShadingGlsl comes before this).
constexpr const char* kFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform sampler2D u_base;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform float u_cutoff;  // below 0: opaque
out vec4 o_color;
void main() {
  vec4 base = u_color * texture(u_base, v_uv);
  if (u_cutoff >= 0.0 && base.a < u_cutoff) discard;
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  o_color = vec4(fogged(shade(base.rgb, v_world, n, 0.0) + u_emission, v_world), 1.0);
}
)";

// Depth-only views (shadow views, the depth pass) need only the cutoff: no lighting, no fog.
constexpr const char* kDepthFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_base;
uniform vec4 u_color;
uniform float u_cutoff;  // below 0: opaque
void main() {
  if (u_cutoff >= 0.0 && u_color.a * texture(u_base, v_uv).a < u_cutoff) discard;
}
)";

// With a buffer bound, glVertexAttribPointer takes a byte offset dressed up as a pointer.
const void* offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// The interleaved layout of the vertex buffer. A change here needs the attribute setup in upload()
// and the inputs of kVertex changed with it.
struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  uint16_t joints[4];
  glm::vec4 weights;
};

// The GL objects of one primitive. The vertex buffer is shared by all objects showing the model,
// so `morphed` records whether the last draw left a morphed shape in it.
struct GpuPrimitive {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
  std::vector<Vertex> vertices;  // kept for morphing on the CPU
  bool morphed = false;          // the buffer holds a morphed copy
  Bounds bounds;                 // model space, wide enough for every morph target at full weight
};

// One model mesh to draw this frame, as prepared once for every view.
struct PreparedMesh {
  // Shared ownership keeps the model alive from prepare() through every draw() of the frame.
  std::shared_ptr<Model> model;
  int mesh = -1;
  glm::mat4 world{1.0f};
  bool skinned = false;
  // Filled only when `skinned`; copied, because prepare() reuses its own joint vector for the next
  // mesh.
  std::vector<glm::mat4> joints;
  std::vector<float> weights;
  Bounds bounds;  // world space
};


// One model's GPU copy: its primitives by mesh, its pictures.
struct GpuModel {
  // Indexed as in the Model: meshes[mesh][primitive], and textures by image index.
  std::vector<std::vector<GpuPrimitive>> meshes;
  std::vector<GLuint> textures;
  std::shared_ptr<const Model> keep;  // holds the model (and so this key's address) while cached
  // Cleared at the start of prepare() and set by gpu(); a model still unmarked at the end of
  // prepare() is released.
  bool seen = false;
};

// Fills the buffers of one primitive and works out its bounds. Normals must be as many as
// positions; texture coordinates, joints and weights may be absent and get defaults.
void upload(GpuPrimitive& g, const ModelPrimitive& p) {
  g.vertices.resize(p.positions.size());
  for (size_t i = 0; i < p.positions.size(); ++i) {
    Vertex& v = g.vertices[i];
    v.position = p.positions[i];
    v.normal = p.normals[i];
    v.uv = p.uvs.empty() ? glm::vec2(0) : p.uvs[i];
    for (int k = 0; k < 4; ++k) v.joints[k] = p.joints.empty() ? 0 : p.joints[i][size_t(k)];
    // Without weights, the first joint carries the vertex fully, so the skin sum still adds up to
    // one matrix.
    v.weights = p.weights.empty() ? glm::vec4(1, 0, 0, 0) : p.weights[i];
  }
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ebo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  // Dynamic, since draw_mesh() rewrites the vertices when morph weights apply; the indices never
  // change.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.vertices.size() * sizeof(Vertex)), g.vertices.data(), GL_DYNAMIC_DRAW);
  // The vertex array records the index buffer binding, so this must happen while g.vao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(p.indices.size() * sizeof(uint32_t)), p.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  // The integer form keeps joint numbers as integers for the shader's uvec4; the plain form would
  // turn them into floats.
  glVertexAttribIPointer(3, 4, GL_UNSIGNED_SHORT, sizeof(Vertex), offset(offsetof(Vertex, joints)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, weights)));
  glBindVertexArray(0);
  g.count = GLsizei(p.indices.size());
  g.bounds = {};
  for (const glm::vec3& v : p.positions) g.bounds.add(v);
  // Adds up the largest move of each target along each axis. Two targets reaching 0.2 and 0.1
  // along x widen the box by 0.3 on both sides, which covers any mix with weights from -1 to 1.
  glm::vec3 morph_reach(0);
  for (const MorphTarget& t : p.targets) {
    glm::vec3 most(0);
    for (const glm::vec3& d : t.positions) most = glm::max(most, glm::abs(d));
    morph_reach += most;
  }
  if (!g.bounds.empty()) {
    g.bounds.min -= morph_reach;
    g.bounds.max += morph_reach;
  }
}

// Model pictures are decoded here, at upload, not when the model is read: a headless run never
// draws them. A picture whose data turns out damaged is said once, as the file and the
// picture, and drawn plain white (the material's colour alone) rather than stopping the view.
GLuint upload_texture(const Model& m, size_t index) {
  DecodedImage img;
  std::string why;
  if (!decode_image(m.images[index].png.data(), m.images[index].png.size(), kMaxModelImageSide, img, why)) {
    log_errorf("{}: image {}: {}", m.path.empty() ? std::string("a model") : m.path, index, why);
    img.width = img.height = 1;
    img.rgba = {255, 255, 255, 255};
  }
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // The decoded rows are tightly packed, so no row padding may be assumed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  // The minifying filter below reads mipmaps; without them the texture would be incomplete.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return t;
}

// The vertices with the pose's morph weights mixed in, or false when every weight is 0.
bool morph(const ModelPrimitive& p, const GpuPrimitive& g, const std::vector<float>& weights, std::vector<Vertex>& out) {
  bool any = false;
  for (float w : weights) any = any || w != 0.0f;
  if (!any) return false;
  // Starts from the untouched vertices each time, so weights never pile up from frame to frame.
  out = g.vertices;
  // Stops at the shorter of the two lists, so spare weights or targets are ignored.
  for (size_t t = 0; t < p.targets.size() && t < weights.size(); ++t) {
    const float w = weights[t];
    if (w == 0.0f) continue;
    const MorphTarget& mt = p.targets[t];
    for (size_t i = 0; i < out.size(); ++i) {
      // A position of 1.0 with an offset of 0.4 at weight 0.5 becomes 1.2. Offsets are relative to
      // the base shape, so targets can be added in any order.
      if (!mt.positions.empty()) out[i].position += w * mt.positions[i];
      if (!mt.normals.empty()) out[i].normal += w * mt.normals[i];
    }
  }
  return true;
}

// Scales first, then rotates, then moves: with scale 2, no rotation and position (5, 0, 0), the
// point (1, 0, 0) lands at (7, 0, 0).
glm::mat4 object_matrix(const Transform& t) {
  return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
         glm::scale(glm::mat4(1.0f), t.lossy_scale());
}

}  // namespace

struct ModelDrawer::Impl {
  struct Uniforms {
    GLint view_projection, model, skinned, base, color, emission, cutoff;
  };
  GLuint program = 0, depth_program = 0, joint_block = 0, white = 0;
  Uniforms lit{}, depth{};
  // Points into this same Impl, so an Impl must stay where it was created. draw() sets it before
  // any draw_mesh().
  const Uniforms* u = &lit;  // the program in use's
  // Keyed by address; each entry's `keep` prevents that address from being reused by another model
  // while the entry exists.
  std::map<const Model*, GpuModel> models;
  // Kept between calls so that morphing does not allocate for each primitive.
  std::vector<Vertex> scratch;
  std::vector<PreparedMesh> prepared;

  // Runs with the GL context still current. create() can give up partway, so some of these names
  // may still be 0.
  ~Impl() {
    for (auto& [m, g] : models) release(g);
    if (joint_block) glDeleteBuffers(1, &joint_block);
    if (white) glDeleteTextures(1, &white);
    if (program) glDeleteProgram(program);
    if (depth_program) glDeleteProgram(depth_program);
  }
  // Frees the GL objects only; the caller must then drop the entry, whose names are no longer
  // valid.
  static void release(GpuModel& g) {
    for (auto& mesh : g.meshes) {
      for (GpuPrimitive& p : mesh) {
        glDeleteVertexArrays(1, &p.vao);
        glDeleteBuffers(1, &p.vbo);
        glDeleteBuffers(1, &p.ebo);
      }
    }
    if (!g.textures.empty()) glDeleteTextures(GLsizei(g.textures.size()), g.textures.data());
  }

  // Returns the model's GPU copy, uploading all its pictures and meshes on first use, and marks it
  // as seen. References into the map stay valid when other models are added.
  GpuModel& gpu(const std::shared_ptr<Model>& model) {
    const Model& m = *model;
    auto [it, made] = models.try_emplace(&m);
    GpuModel& g = it->second;
    g.seen = true;
    if (!made) return g;
    g.keep = model;
    for (size_t i = 0; i < m.images.size(); ++i) g.textures.push_back(upload_texture(m, i));
    g.meshes.resize(m.meshes.size());
    for (size_t i = 0; i < m.meshes.size(); ++i) {
      g.meshes[i].resize(m.meshes[i].primitives.size());
      for (size_t p = 0; p < m.meshes[i].primitives.size(); ++p) upload(g.meshes[i][p], m.meshes[i].primitives[p]);
    }
    return g;
  }

  // The mesh's model-space bounds, its primitives together.
  Bounds mesh_bounds(const std::shared_ptr<Model>& model, int mesh) {
    Bounds b;
    for (const GpuPrimitive& p : gpu(model).meshes[size_t(mesh)]) b.add(p.bounds);
    return b;
  }

  // Records a mesh for this frame with its world bounds. A null `joints` means it is not skinned.
  // Asking for the bounds also uploads the model and marks it seen, which keeps it through the
  // clean-up in prepare().
  void add(std::shared_ptr<Model> model, int mesh, const glm::mat4& world, const std::vector<glm::mat4>* joints,
           const std::vector<float>& weights) {
    PreparedMesh p;
    p.model = std::move(model);
    p.mesh = mesh;
    p.world = world;
    p.weights = weights;
    const Bounds local = mesh_bounds(p.model, mesh);
    if (joints) {
      p.skinned = true;
      p.joints = *joints;
      // A skinned vertex is a weighted mix of its joints' placements of it, so it stays inside
      // the box around the mesh's box as each joint carries it.
      Bounds posed;
      for (const glm::mat4& j : p.joints) posed.add(local.transformed(j));
      // The joint matrices work in model space, so the posed box is carried into the world last.
      p.bounds = posed.transformed(world);
    } else {
      p.bounds = local.transformed(world);
    }
    prepared.push_back(std::move(p));
  }

  // Draws each primitive of one mesh with the program that draw() has put in use. `mesh` must be a
  // valid index into the model.
  DrawCounts draw_mesh(const std::shared_ptr<Model>& model, int mesh, const glm::mat4& world,
                       const std::vector<glm::mat4>* joints, const std::vector<float>& weights) {
    DrawCounts counts;
    const Model& m = *model;
    GpuModel& g = gpu(model);
    glUniformMatrix4fv(u->model, 1, GL_FALSE, glm::value_ptr(world));
    glUniform1i(u->skinned, joints ? 1 : 0);
    if (joints) {
      glBindBuffer(GL_UNIFORM_BUFFER, joint_block);
      // Replaces only the first joints->size() matrices. Older ones may remain behind them, which
      // is harmless as long as vertices name only joints of their own skin. The count must fit the
      // kMaxSkinJoints slots allocated in create().
      glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(joints->size() * sizeof(glm::mat4)), joints->data());
    }
    for (size_t p = 0; p < m.meshes[size_t(mesh)].primitives.size(); ++p) {
      const ModelPrimitive& prim = m.meshes[size_t(mesh)].primitives[p];
      GpuPrimitive& gp = g.meshes[size_t(mesh)][p];
      glBindBuffer(GL_ARRAY_BUFFER, gp.vbo);
      if (morph(prim, gp, weights, scratch)) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(scratch.size() * sizeof(Vertex)), scratch.data());
        // Remembers that the shared buffer no longer holds the base shape, so a later draw with
        // all weights at 0 restores it once and then uploads nothing more.
        gp.morphed = true;
      } else if (gp.morphed) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(gp.vertices.size() * sizeof(Vertex)), gp.vertices.data());
        gp.morphed = false;
      }
      // A primitive without a material keeps the defaults of ModelMaterial.
      ModelMaterial mat;
      if (prim.material >= 0) mat = m.materials[size_t(prim.material)];
      glActiveTexture(GL_TEXTURE0);
      // The white pixel multiplies to no change, so the material's colour shows alone.
      glBindTexture(GL_TEXTURE_2D, mat.base_color_image >= 0 ? g.textures[size_t(mat.base_color_image)] : white);
      glUniform4fv(u->color, 1, glm::value_ptr(mat.base_color));
      glUniform3fv(u->emission, 1, glm::value_ptr(mat.emissive));
      // A negative cutoff switches the discard test off in both fragment shaders; only masked
      // materials pass a real one.
      glUniform1f(u->cutoff, mat.alpha_mode == AlphaMode::Mask ? mat.alpha_cutoff : -1.0f);
      // Relies on culling being enabled on entry: it is turned back on after the draw, not
      // restored to an earlier state.
      if (mat.double_sided) glDisable(GL_CULL_FACE);
      glBindVertexArray(gp.vao);
      glDrawElements(GL_TRIANGLES, gp.count, GL_UNSIGNED_INT, nullptr);
      if (mat.double_sided) glEnable(GL_CULL_FACE);
      counts.draw_calls += 1;
      counts.triangles += gp.count / 3;
    }
    // One item for each mesh, however many primitives and draw calls it took.
    counts.items += 1;
    return counts;
  }
};

ModelDrawer::ModelDrawer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because the unique_ptr must be able to delete it.
ModelDrawer::~ModelDrawer() = default;

// Builds the two programs, the joint buffer and the white texture. On a failed link it returns
// null, and the Impl frees what had been made.
std::unique_ptr<ModelDrawer> ModelDrawer::create(std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->program = link_program(kVertex, {"#version 330 core\n", kShadingGlsl, kFragment}, error);
  if (!impl->program) return nullptr;
  impl->depth_program = link_program(kVertex, kDepthFragment, error);
  if (!impl->depth_program) return nullptr;
  for (auto [p, u] : {std::pair{impl->program, &impl->lit}, std::pair{impl->depth_program, &impl->depth}}) {
    u->view_projection = glGetUniformLocation(p, "u_view_projection");
    u->model = glGetUniformLocation(p, "u_model");
    u->skinned = glGetUniformLocation(p, "u_skinned");
    u->base = glGetUniformLocation(p, "u_base");
    u->color = glGetUniformLocation(p, "u_color");
    // The depth shader has no emission, so its location is -1. GL ignores writes to -1, which lets
    // draw_mesh() set the same uniforms for both programs.
    u->emission = glGetUniformLocation(p, "u_emission");
    u->cutoff = glGetUniformLocation(p, "u_cutoff");
    // Binding point 0 is where draw() attaches the joint buffer.
    glUniformBlockBinding(p, glGetUniformBlockIndex(p, "Joints"), 0);
  }
  glGenBuffers(1, &impl->joint_block);
  glBindBuffer(GL_UNIFORM_BUFFER, impl->joint_block);
  // Reserves room for the largest skin without filling it; draw_mesh() writes the matrices later.
  glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(kMaxSkinJoints * sizeof(glm::mat4)), nullptr, GL_DYNAMIC_DRAW);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &impl->white);
  glBindTexture(GL_TEXTURE_2D, impl->white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // This texture has a single level, and GL's default minifying filter would expect mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return std::unique_ptr<ModelDrawer>(new ModelDrawer(std::move(impl)));
}

// Rebuilds the frame's draw list from the components. Poses are read once here, so every view of
// the frame shows the same shape.
void ModelDrawer::prepare(World& world) {
  Impl& s = *impl_;
  for (auto& [m, g] : s.models) g.seen = false;
  s.prepared.clear();
  std::vector<glm::mat4> joints;
  for (SkinnedMesh* sm : world.find_components<SkinnedMesh>()) {
    if (!sm->model() || sm->mesh_index() < 0) continue;
    const Model& m = *sm->model();
    const ModelPose& pose = sm->pose();
    const int node = m.node_of_mesh(sm->mesh_index());
    const int skin = node >= 0 ? m.nodes[size_t(node)].skin : -1;
    const glm::mat4 world_matrix = object_matrix(sm->transform());
    if (skin >= 0) {
      // A skinned mesh is placed by its joints, so its own node's matrix is not applied as it is
      // below.
      joint_matrices(m, skin, sm->node_matrices(), joints);
      s.add(sm->model(), sm->mesh_index(), world_matrix, &joints, pose.weights[size_t(sm->mesh_index())]);
    } else {
      // An unskinned mesh follows its node in the animated pose; a mesh that no node uses sits at
      // the object itself.
      const glm::mat4 placed = node >= 0 ? world_matrix * sm->node_matrices()[size_t(node)] : world_matrix;
      s.add(sm->model(), sm->mesh_index(), placed, nullptr, pose.weights[size_t(sm->mesh_index())]);
    }
  }
  for (Renderer* r : world.find_components<Renderer>()) {
    if (!r->model) continue;
    const Model& m = *r->model;
    // An empty name means the model's first mesh. A model without meshes, or a name that is not
    // found, gives a negative index and is skipped.
    const int mesh = r->meshName.empty() ? (m.meshes.empty() ? -1 : 0) : m.find_mesh(r->meshName);
    if (mesh < 0) continue;
    const int node = m.node_of_mesh(mesh);
    glm::mat4 placed = object_matrix(r->transform());
    // A plain Renderer has no pose of its own, so the node stands where the model's rest pose puts
    // it.
    if (node >= 0) placed *= model_space_matrices(m, rest_pose(m))[size_t(node)];
    s.add(r->model, mesh, placed, nullptr, m.meshes[size_t(mesh)].default_weights);
  }
  // Must come after both loops above, as only they mark models as seen. erase() returns the next
  // entry, so the walk goes on safely while entries are removed.
  for (auto it = s.models.begin(); it != s.models.end();) {
    if (it->second.seen) {
      ++it;
    } else {
      Impl::release(it->second);
      it = s.models.erase(it);
    }
  }
}

// Draws the prepared meshes for one view. Null `shading` selects the depth program, which writes
// no colour. Meshes outside the frustum add nothing to the counts.
DrawCounts ModelDrawer::draw(const glm::mat4& view_projection, const FrameShading* shading, const Frustum& frustum) {
  Impl& s = *impl_;
  DrawCounts counts;
  s.u = shading ? &s.lit : &s.depth;
  glUseProgram(shading ? s.program : s.depth_program);
  glUniformMatrix4fv(s.u->view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
  if (shading) bind_shading(s.program, *shading, 1);
  // Unit 0 is the one draw_mesh() binds each base picture to.
  glUniform1i(s.u->base, 0);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, s.joint_block);
  for (const PreparedMesh& p : s.prepared) {
    if (!frustum.sees(p.bounds)) continue;
    counts += s.draw_mesh(p.model, p.mesh, p.world, p.skinned ? &p.joints : nullptr, p.weights);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  return counts;
}

int ModelDrawer::prepared_count() const { return int(impl_->prepared.size()); }

// Digests what draw() would show for this frustum: equal values mean the same meshes, placements,
// joints and weights, barring a collision. A mesh moving outside the frustum changes nothing. The
// model enters by its address, so values compare only within one run.
uint64_t ModelDrawer::state(const Frustum& frustum) const {
  uint64_t h = kDigestStart;
  for (const PreparedMesh& p : impl_->prepared) {
    if (!frustum.sees(p.bounds)) continue;
    const Model* m = p.model.get();
    digest(h, &m, sizeof m);
    digest(h, &p.mesh, sizeof p.mesh);
    digest(h, &p.world, sizeof p.world);
    digest(h, p.joints.data(), p.joints.size() * sizeof(glm::mat4));
    digest(h, p.weights.data(), p.weights.size() * sizeof(float));
  }
  return h;
}

}  // namespace engine
