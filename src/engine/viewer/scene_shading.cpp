#include "engine/viewer/scene_shading.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine {

const char* const kShadingGlsl = R"(
const int kMaxLights = 8;
const int kMaxShadowViews = 16;
uniform vec3 u_ambient;
uniform vec3 u_eye;
uniform int u_light_count;
uniform vec4 u_light_position[kMaxLights];
uniform vec4 u_light_direction[kMaxLights];
uniform vec4 u_light_color[kMaxLights];
uniform int u_light_shadow[kMaxLights];
uniform mat4 u_shadow_matrix[kMaxShadowViews];
uniform sampler2DShadow u_shadow_atlas;
uniform int u_shadows_on;
uniform float u_shadow_size;
uniform int u_shadow_filter;
uniform vec3 u_fog_color;
uniform float u_fog_density;

// A point light's six views follow the axes: +x, -x, +y, -y, +z, -z.
int cube_face(vec3 d) {
  vec3 a = abs(d);
  if (a.x >= a.y && a.x >= a.z) return d.x > 0.0 ? 0 : 1;
  if (a.y >= a.z) return d.y > 0.0 ? 2 : 3;
  return d.z > 0.0 ? 4 : 5;
}

// 1 lit, 0 in shadow, softened over the filter's radius.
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
  for (int y = -u_shadow_filter; y <= u_shadow_filter; ++y) {
    for (int x = -u_shadow_filter; x <= u_shadow_filter; ++x) {
      vec2 at = clamp(uv + vec2(x, y) * texel, lo, hi);
      sum += texture(u_shadow_atlas, vec3(at, q.z - bias));
      taps += 1.0;
    }
  }
  return sum / taps;
}

// `face` is the surface's own normal and `n` the one its normal map bends: the light and its
// shadow test go by the face (a bump cannot catch light from behind the wall, and the shadow's
// offset must leave the real surface), the brightness by the bent normal.
vec3 shade_mapped(vec3 albedo, vec3 world, vec3 face, vec3 n, float shine) {
  vec3 to_eye = normalize(u_eye - world);
  vec3 diffuse = u_ambient;
  vec3 specular = vec3(0.0);
  for (int i = 0; i < u_light_count; ++i) {
    vec3 l;
    float reach = 1.0;
    float kind = u_light_position[i].w;
    if (kind > 1.5) {
      l = -normalize(u_light_direction[i].xyz);
    } else {
      vec3 d = u_light_position[i].xyz - world;
      float dist = length(d);
      l = d / max(dist, 1e-4);
      float k = clamp(1.0 - (dist * dist) / (u_light_direction[i].w * u_light_direction[i].w), 0.0, 1.0);
      reach = k * k;
      if (kind > 0.5) {
        float edge = u_light_color[i].w;
        reach *= smoothstep(edge, mix(edge, 1.0, 0.25), dot(-l, normalize(u_light_direction[i].xyz)));
      }
    }
    float lambert = max(dot(n, l), 0.0);
    if (lambert <= 0.0 || reach <= 0.0 || dot(face, l) <= 0.0) continue;
    int view = u_light_shadow[i];
    if (u_shadows_on != 0 && view >= 0) {
      if (kind < 0.5) view += cube_face(world - u_light_position[i].xyz);
      reach *= shadow_at(view, world, face, l, kind > 1.5 ? 0.0015 : 0.0004);
    }
    diffuse += u_light_color[i].rgb * lambert * reach;
    vec3 h = normalize(l + to_eye);
    specular += u_light_color[i].rgb * pow(max(dot(n, h), 0.0), 32.0) * shine * reach;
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

void bind_shading(GLuint p, const FrameShading& s, int unit) {
  auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
  glUniform3fv(at("u_ambient"), 1, glm::value_ptr(s.ambient));
  glUniform3fv(at("u_eye"), 1, glm::value_ptr(s.eye));
  glUniform1i(at("u_light_count"), s.light_count);
  glUniform4fv(at("u_light_position"), kMaxViewerLights, glm::value_ptr(s.position[0]));
  glUniform4fv(at("u_light_direction"), kMaxViewerLights, glm::value_ptr(s.direction[0]));
  glUniform4fv(at("u_light_color"), kMaxViewerLights, glm::value_ptr(s.color[0]));
  glUniform1iv(at("u_light_shadow"), kMaxViewerLights, s.shadow_view.data());
  glUniformMatrix4fv(at("u_shadow_matrix"), kMaxShadowViews, GL_FALSE, glm::value_ptr(s.shadow_matrix[0]));
  glUniform1i(at("u_shadows_on"), s.shadow_atlas ? 1 : 0);
  glUniform1f(at("u_shadow_size"), float(s.shadow_size > 0 ? s.shadow_size : 1));
  glUniform1i(at("u_shadow_filter"), s.shadow_filter);
  glUniform3fv(at("u_fog_color"), 1, glm::value_ptr(s.fog_color));
  glUniform1f(at("u_fog_density"), s.fog_density);
  // A sampler of comparison type must always see a depth texture, even when shadows are off.
  glActiveTexture(GLenum(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, s.shadow_atlas);
  glUniform1i(at("u_shadow_atlas"), unit);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
