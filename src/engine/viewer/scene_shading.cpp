/*
 * Holds the GLSL lighting code shared by lit shaders and the function that fills its uniforms. A
 * fragment finds its grid cell from its pixel and depth, reads that cell's list of lights, adds up
 * diffuse and specular light with shadow tests for the shadowed ones, and is then faded into the
 * fog. The C++ side works out per-light constants once a frame, so the names, array sizes and
 * meaning of each w component have to agree between the two halves.
 */
#include "engine/viewer/scene_shading.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <array>
#include <cmath>

#include "engine/viewer/scene_light_grid.h"

namespace engine {

// Carries no version line, so the including shader supplies one. A cell's list is two integers: x
// packs the light indices, four bits each, so eight lights fill its 32 bits; y holds the shadowed
// count in its low byte and the total in the next. With x = 0x52 and y = 0x0201, light 2 comes
// first and is shadow-tested, then light 5 without a test. Shadowed lights must therefore lead the
// list. With shadows off the first loop is skipped and all the listed lights go through the
// second; with the grid off the list is empty and only ambient light remains.
const char* const kShadingGlsl = R"(
const int kMaxLights = 8;
const int kMaxShadowViews = 16;
uniform vec3 u_ambient;
uniform vec3 u_eye;
uniform vec4 u_light_position[kMaxLights];
uniform vec4 u_light_direction[kMaxLights];  // unit axis; w: 1 / reach squared
uniform vec4 u_light_color[kMaxLights];      // w: a spot's cone edge, as a cosine
uniform float u_light_cone_scale[kMaxLights];  // 1 / the width of a spot's soft edge, in cosine
uniform int u_light_shadow[kMaxLights];
uniform mat4 u_shadow_matrix[kMaxShadowViews];
uniform sampler2DShadow u_shadow_atlas;
uniform int u_shadows_on;
uniform float u_shadow_size;
uniform int u_shadow_filter;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform highp usampler3D u_light_grid;
uniform int u_grid_on;
uniform vec3 u_grid_forward;
uniform float u_grid_near;
uniform float u_grid_slice_scale;
uniform vec2 u_grid_per_pixel;
uniform ivec3 u_grid_cells;  // columns, rows, slices

// A point light's six views follow the axes: +x, -x, +y, -y, +z, -z.
int cube_face(vec3 d) {
  vec3 a = abs(d);
  if (a.x >= a.y && a.x >= a.z) return d.x > 0.0 ? 0 : 1;
  if (a.y >= a.z) return d.y > 0.0 ? 2 : 3;
  return d.z > 0.0 ? 4 : 5;
}

// 1 lit, 0 in shadow, softened over the filter's radius. Each tap is a filtered comparison
// (the atlas compares with linear filtering: 2 x 2 texels a read), so taps two texels apart
// cover the radius as a full grid of single-texel taps would, with (r + 1)^2 reads, not (2r + 1)^2.
float shadow_at(int view, vec3 world, vec3 n, vec3 l, float bias) {
  // Pushing the point off the surface along its normal keeps a surface from shadowing itself.
  vec3 p = world + n * (0.02 + 0.04 * (1.0 - max(dot(n, l), 0.0)));
  vec4 c = u_shadow_matrix[view] * vec4(p, 1.0);
  vec3 q = c.xyz / c.w;
  if (q.z >= 1.0 || any(lessThan(q.xy, vec2(0.0))) || any(greaterThan(q.xy, vec2(1.0)))) return 1.0;
  float cols = 4.0;
  vec2 tile = vec2(float(view % 4), float(view / 4));
  float texel = 1.0 / (u_shadow_size * cols);
  vec2 lo = tile / cols + vec2(texel), hi = (tile + 1.0) / cols - vec2(texel);
  vec2 uv = (tile + q.xy) / cols;
  float sum = 0.0, taps = 0.0;
  for (int y = -u_shadow_filter; y <= u_shadow_filter; y += 2) {
    for (int x = -u_shadow_filter; x <= u_shadow_filter; x += 2) {
      vec2 at = clamp(uv + vec2(x, y) * texel, lo, hi);
      sum += texture(u_shadow_atlas, vec3(at, q.z - bias));
      taps += 1.0;
    }
  }
  return sum / taps;
}

// The lights of the grid cell the pixel lies in (scene_light_grid.h).
uvec2 lights_here(vec3 world) {
  if (u_grid_on == 0) return uvec2(0u);
  float depth = max(dot(world - u_eye, u_grid_forward), u_grid_near);
  int slice = clamp(int(log(depth / u_grid_near) * u_grid_slice_scale), 0, u_grid_cells.z - 1);
  ivec2 tile = clamp(ivec2(gl_FragCoord.xy * u_grid_per_pixel), ivec2(0), u_grid_cells.xy - 1);
  return texelFetch(u_light_grid, ivec3(tile, slice), 0).xy;
}

// The `k`th light of a list: four bits an index.
int light_at(uvec2 lights, int k) { return int((lights.x >> uint(4 * k)) & 15u); }
int shadowed_count(uvec2 lights) { return int(lights.y & 255u); }
int light_total(uvec2 lights) { return int((lights.y >> 8) & 255u); }

// How much of light `i` falls on the point: its direction in `l`, its falloff and cone as the result.
float light_reach(int i, vec3 world, out vec3 l) {
  float kind = u_light_position[i].w;
  if (kind > 1.5) {
    l = -u_light_direction[i].xyz;
    return 1.0;
  }
  vec3 d = u_light_position[i].xyz - world;
  float dist2 = dot(d, d);
  l = d * inversesqrt(max(dist2, 1e-8));
  float k = clamp(1.0 - dist2 * u_light_direction[i].w, 0.0, 1.0);
  float reach = k * k;
  if (kind > 0.5) {
    float e = clamp((dot(-l, u_light_direction[i].xyz) - u_light_color[i].w) * u_light_cone_scale[i], 0.0, 1.0);
    reach *= e * e * (3.0 - 2.0 * e);
  }
  return reach;
}

// Adds light `i`, coming from `l` with `reach` of its strength, to the sums.
void add_light(int i, vec3 l, float reach, vec3 face, vec3 n, vec3 to_eye, float shine, inout vec3 diffuse,
               inout vec3 specular) {
  float lambert = max(dot(n, l), 0.0);
  if (lambert <= 0.0 || dot(face, l) <= 0.0) return;
  diffuse += u_light_color[i].rgb * lambert * reach;
  vec3 h = normalize(l + to_eye);
  // The 32nd power by squaring: five products, where pow() is a logarithm and an exponential.
  float g = max(dot(n, h), 0.0);
  g *= g;
  g *= g;
  g *= g;
  g *= g;
  g *= g;
  specular += u_light_color[i].rgb * g * shine * reach;
}

// `face` is the surface's own normal and `n` the one its normal map bends: the light and its
// shadow test go by the face (a bump cannot catch light from behind the wall, and the shadow's
// offset must leave the real surface), the brightness by the bent normal.
vec3 shade_mapped(vec3 albedo, vec3 world, vec3 face, vec3 n, float shine) {
  uvec2 lights = lights_here(world);
  vec3 to_eye = normalize(u_eye - world);
  vec3 diffuse = u_ambient;
  vec3 specular = vec3(0.0);
  int shadowed = u_shadows_on != 0 ? shadowed_count(lights) : 0;
  for (int k = 0; k < shadowed; ++k) {
    int i = light_at(lights, k);
    vec3 l;
    float reach = light_reach(i, world, l);
    if (reach <= 0.0 || dot(face, l) <= 0.0) continue;
    int view = u_light_shadow[i];
    if (u_light_position[i].w < 0.5) view += cube_face(world - u_light_position[i].xyz);
    reach *= shadow_at(view, world, face, l, u_light_position[i].w > 1.5 ? 0.0015 : 0.0004);
    add_light(i, l, reach, face, n, to_eye, shine, diffuse, specular);
  }
  for (int k = shadowed; k < light_total(lights); ++k) {
    int i = light_at(lights, k);
    vec3 l;
    float reach = light_reach(i, world, l);
    add_light(i, l, reach, face, n, to_eye, shine, diffuse, specular);
  }
  return albedo * diffuse + specular;
}

vec3 shade(vec3 albedo, vec3 world, vec3 n, float shine) { return shade_mapped(albedo, world, n, n, shine); }

// Exponential-squared fog by the distance from the eye: near things stay clear, far ones sink.
vec3 fogged(vec3 c, vec3 world) {
  float d = length(world - u_eye) * u_fog_density;
  return mix(u_fog_color, c, exp(-d * d));
}
)";

// Program `p` must already be in use: it serves here only to look up names, while glUniform writes
// to the current program. `unit` takes the shadow atlas and must differ from kLightGridUnit,
// because two samplers of different types on one unit make a draw fail. A name the program lacks
// gives location -1, which GL ignores.
void bind_shading(GLuint p, const FrameShading& s, int unit) {
  auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
  glUniform3fv(at("u_ambient"), 1, glm::value_ptr(s.ambient));
  glUniform3fv(at("u_eye"), 1, glm::value_ptr(s.eye));
  // The arrays are sent whole, whatever the number of lights. The shader is not told that number,
  // since it takes its counts from the grid cells.
  glUniform4fv(at("u_light_position"), kMaxViewerLights, glm::value_ptr(s.position[0]));
  // What the shader would work out per pixel is worked out once here: the unit axis, the
  // reach's inverse square and the spot edge's scale (its soft edge is the outer quarter of the
  // cone's cosine range).
  std::array<glm::vec4, kMaxViewerLights> direction{};
  std::array<float, kMaxViewerLights> cone_scale{};
  for (size_t i = 0; i < direction.size(); ++i) {
    const glm::vec3 axis(s.direction[i]);
    const float range = s.direction[i].w;
    const float length = glm::length(axis);
    // A range of 10 gives 0.01, so at 5 metres the shader gets 1 - 25 * 0.01 = 0.75 and squares it
    // to about 0.56. A range of 0 gets a huge factor instead of a division by zero, which puts the
    // light out practically everywhere. An axis of length 0 is left as it is, since normalizing it
    // would give NaN.
    direction[i] = glm::vec4(length > 0.0f ? axis / length : axis, range > 0.0f ? 1.0f / (range * range) : 1e30f);
    // For an edge cosine of 0.6 the width is 0.1 and the scale 10: a point at cosine 0.6 gets
    // nothing, one at 0.65 half the light, and from 0.7 inwards all of it.
    const float width = 0.25f * (1.0f - s.color[i].w);
    // An edge cosine of 1 leaves no width to divide by, so a large fixed scale gives a hard edge.
    cone_scale[i] = width > 1e-6f ? 1.0f / width : 1e6f;
  }
  glUniform4fv(at("u_light_direction"), kMaxViewerLights, glm::value_ptr(direction[0]));
  glUniform1fv(at("u_light_cone_scale"), kMaxViewerLights, cone_scale.data());
  glUniform4fv(at("u_light_color"), kMaxViewerLights, glm::value_ptr(s.color[0]));
  // For a spot or directional light this is its view. For a point light it is the first of six
  // consecutive views, to which the shader adds the cube face, 0 to 5.
  glUniform1iv(at("u_light_shadow"), kMaxViewerLights, s.shadow_view.data());
  // The index of a matrix also picks its tile in the atlas, four to a row: view 6 is column 2, row
  // 1. Sixteen views fill the four by four tiles.
  glUniformMatrix4fv(at("u_shadow_matrix"), kMaxShadowViews, GL_FALSE, glm::value_ptr(s.shadow_matrix[0]));
  glUniform1i(at("u_shadows_on"), s.shadow_atlas ? 1 : 0);
  // The shader divides by this size, so it is kept at 1 or more even without shadows.
  glUniform1f(at("u_shadow_size"), float(s.shadow_size > 0 ? s.shadow_size : 1));
  // The radius in texels, walked in steps of two: 0 reads once, 1 reads at -1 and 1 on both axes
  // for 4 taps, and 2 reads at -2, 0 and 2 for 9.
  glUniform1i(at("u_shadow_filter"), s.shadow_filter);
  glUniform3fv(at("u_fog_color"), 1, glm::value_ptr(s.fog_color));
  // With a density of 0.02, a surface 50 metres away has d = 1 and keeps exp(-1), about 37
  // percent, of its own colour.
  glUniform1f(at("u_fog_density"), s.fog_density);
  // A sampler of comparison type must always see a depth texture, even when shadows are off.
  glActiveTexture(GLenum(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, s.shadow_atlas);
  glUniform1i(at("u_shadow_atlas"), unit);
  glActiveTexture(GLenum(GL_TEXTURE0 + kLightGridUnit));
  glBindTexture(GL_TEXTURE_3D, s.light_grid);
  glUniform1i(at("u_light_grid"), kLightGridUnit);
  // Without a grid texture the shader returns an empty list before it fetches anything.
  glUniform1i(at("u_grid_on"), s.light_grid ? 1 : 0);
  glUniform3fv(at("u_grid_forward"), 1, glm::value_ptr(s.grid_forward));
  glUniform1f(at("u_grid_near"), s.grid_near);
  // Slices are spaced by the logarithm of depth, so near ones are thin and far ones thick. The
  // near depth maps to slice 0 and kLightGridDepth to the last slice; the shader clamps what lies
  // beyond. If near were 0.1 and the depth 100, a point at about 3.2 would fall halfway. The near
  // depth must be above 0 and below kLightGridDepth for the scale to be finite and positive.
  glUniform1f(at("u_grid_slice_scale"), float(kLightGridSlices - 1) / std::log(kLightGridDepth / s.grid_near));
  // Turns pixel coordinates into grid columns and rows, so it has to match the size of the target
  // being drawn, not that of the window.
  glUniform2fv(at("u_grid_per_pixel"), 1, glm::value_ptr(s.grid_per_pixel));
  glUniform3i(at("u_grid_cells"), kLightGridColumns, kLightGridRows, kLightGridSlices);
  // Unit 0 is made active again, so that later code binding a texture without choosing a unit does
  // not replace the one on the grid's unit.
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
