#pragma once
// The lights' uniforms and their reach, shared by the shapes' and the models' fragment shaders,
// so that a box and a character under the same lamp are lit alike.

namespace engine {

inline constexpr const char* kLightingGlsl = R"(
const int kMaxLights = 8;
uniform vec3 u_ambient;
uniform int u_light_count;
uniform vec4 u_light_position[kMaxLights];  // xyz; w: 0 point, 1 spot, 2 directional
uniform vec4 u_light_direction[kMaxLights]; // xyz where it shines; w: range
uniform vec4 u_light_color[kMaxLights];     // rgb times intensity; w: cosine of the spot's half angle
// How much of light i reaches the point `world` (0..1), and `l`, the way towards the light.
float light_reach(int i, vec3 world, out vec3 l) {
  if (u_light_position[i].w > 1.5) {
    l = -normalize(u_light_direction[i].xyz);
    return 1.0;
  }
  vec3 d = u_light_position[i].xyz - world;
  float dist = length(d);
  l = d / max(dist, 1e-4);
  float k = clamp(1.0 - (dist * dist) / (u_light_direction[i].w * u_light_direction[i].w), 0.0, 1.0);
  float reach = k * k;
  if (u_light_position[i].w > 0.5) {
    float edge = u_light_color[i].w;
    reach *= smoothstep(edge, mix(edge, 1.0, 0.25), dot(-l, normalize(u_light_direction[i].xyz)));
  }
  return reach;
}
)";

}  // namespace engine
