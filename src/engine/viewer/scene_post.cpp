/*
 * Catches the scene in an off-screen target and turns it into the finished picture. begin sizes
 * and binds that target, the caller draws the scene, and finish then extracts the glow, blurs it
 * and composites everything into the caller's framebuffer. The passes share one full-screen
 * triangle and read their source from texture unit 0, with the glow on unit 1 for the composite.
 * create must have succeeded first, since it links the programs and sets the targets' format.
 */
#include "engine/viewer/scene_post.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/viewer/gl_api.h"
#include "engine/viewer/shader_build.h"

namespace engine {
namespace {

// One triangle over the whole screen, made from the vertex index alone.
constexpr const char* kFullScreen = R"(#version 330 core
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Keeps what is brighter than white, fading in softly, at a quarter of the size: four filtered
// reads a scene texel off the centre take in all 4 x 4 scene pixels under the glow's pixel, so
// a small lamp does not flicker in and out of the glow as it moves.
constexpr const char* kBright = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_scene;
uniform vec2 u_texel;  // one scene pixel
out vec4 o_color;
void main() {
  vec3 c = 0.25 * (texture(u_scene, v_uv + vec2(-u_texel.x, -u_texel.y)).rgb +
                   texture(u_scene, v_uv + vec2(u_texel.x, -u_texel.y)).rgb +
                   texture(u_scene, v_uv + vec2(-u_texel.x, u_texel.y)).rgb +
                   texture(u_scene, v_uv + vec2(u_texel.x, u_texel.y)).rgb);
  float peak = max(c.r, max(c.g, c.b));
  float keep = clamp((peak - 0.8) / 0.6, 0.0, 1.0);
  o_color = vec4(c * keep, 1.0);
}
)";

// A nine-texel Gaussian along one axis in five reads: each read off the centre falls between
// two texels where linear filtering blends them in the ratio of their weights.
constexpr const char* kBlur = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_image;
uniform vec2 u_step;
out vec4 o_color;
void main() {
  // Texels 1 and 2 weigh 0.195 and 0.122, texels 3 and 4 0.054 and 0.016.
  const float w1 = 0.317, w2 = 0.070;
  const float d1 = 1.3849, d2 = 3.2286;
  vec3 c = texture(u_image, v_uv).rgb * 0.227;
  c += (texture(u_image, v_uv + u_step * d1).rgb + texture(u_image, v_uv - u_step * d1).rgb) * w1;
  c += (texture(u_image, v_uv + u_step * d2).rgb + texture(u_image, v_uv - u_step * d2).rgb) * w2;
  o_color = vec4(c, 1.0);
}
)";

// The order matters: the glow is added while the colours may still exceed 1, the tone map brings
// them into 0..1, the vignette, grain and pain work on that result, and the screen's curve comes
// last. A scene value of 1.0 at the centre, without glow or effects, is 0.9 after exposure, about
// 0.78 after tone_map and about 0.82 on screen.
constexpr const char* kComposite = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_scene;
uniform sampler2D u_bloom;
uniform int u_bloom_on;
uniform int u_effects_on;
uniform float u_hurt;
uniform float u_frame;
uniform vec2 u_size;
out vec4 o_color;
const float EXPOSURE = 0.9;
// 0..1 from the pixel and the frame, mixed in integers: a float hash of pixel coordinates plus
// a growing frame offset runs out of precision after a few hundred frames and the grain turns
// into stripes along the rows.
float hash(uvec2 pixel, uint frame) {
  uint h = pixel.x * 1973u + pixel.y * 9277u + frame * 26699u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return float(h & 0xffffffu) / 16777216.0;
}
// A filmic curve on the luminance alone: a toe that keeps the night's darks dark, a firm middle,
// and a shoulder for the lamps. Scaling the colour by its luminance's change keeps its hue and
// saturation (a dark red crate stays red, even under a lamp); a colour too bright for the
// screen in one channel is scaled down whole rather than clipped to another hue, and only the
// brightest highlights bleach towards white, as on film.
vec3 tone_map(vec3 c) {
  c *= EXPOSURE;
  float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
  if (l <= 1e-6) return vec3(0.0);
  float t = (l * (2.51 * l + 0.03)) / (l * (2.43 * l + 0.59) + 0.14);
  vec3 o = c * (t / l);
  o /= max(1.0, max(o.r, max(o.g, o.b)));
  return mix(o, vec3(1.0), smoothstep(0.85, 1.0, t));
}
// The screen's curve, x^0.8, as a fit of square roots within a third of an 8-bit step on
// 0..1: pow() is a logarithm and an exponential for each channel of every pixel.
vec3 screen_curve(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  vec3 r = sqrt(c);
  return 0.734 * r * sqrt(r) + c * (0.29 - 0.024 * c);
}
void main() {
  vec3 c = texture(u_scene, v_uv).rgb;
  if (u_bloom_on != 0) c += texture(u_bloom, v_uv).rgb * 0.9;
  c = tone_map(c);
  vec2 centred = v_uv - 0.5;
  centred.x *= u_size.x / u_size.y;
  float r = length(centred);
  if (u_effects_on != 0) {
    c *= mix(1.0, 0.35, smoothstep(0.35, 1.0, r));
    // Grain shows most in the shadows, as on film.
    float g = hash(uvec2(gl_FragCoord.xy), uint(u_frame)) - 0.5;
    c += g * 0.025 * (1.0 - 0.7 * clamp(dot(c, vec3(0.333)), 0.0, 1.0));
  }
  // Pain: a pulse of red closing in from the edges as the player is hurt. The test is the
  // same for the whole screen, so an unhurt player's frame skips it.
  if (u_hurt > 0.0) {
    float edge = smoothstep(0.75 - 0.45 * u_hurt, 1.05, r + 0.1) * u_hurt;
    c = mix(c, vec3(0.45, 0.0, 0.0) + c * vec3(0.4, 0.05, 0.05), clamp(edge, 0.0, 0.85));
  }
  o_color = vec4(screen_curve(c), 1.0);
}
)";

// A colour texture with a framebuffer round it and, on request, a depth buffer. It has no
// destructor, so its owner must call release, and `format` has to be set before the first ensure.
struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  HdrFormat format;

  // Rebuilds only when the size changes. `with_depth` is not part of that check, so each target
  // must be asked for with the same flag every time. A rebuild changes the bound framebuffer and
  // the 2D texture of the active unit, so callers bind their own afterwards.
  void ensure(int w, int h, bool with_depth) {
    if (fbo && w == width && h == height) return;
    release();
    width = w;
    height = h;
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, format.internal_format, w, h, 0, GL_RGBA, GLenum(format.type), nullptr);
    // The bright pass and the blur place their reads between texels and count on linear filtering
    // to average them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without clamping, the blur would carry glow from one edge of the screen round to the
    // opposite one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (with_depth) {
      // Nothing here samples the depth, so a renderbuffer is enough.
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
  }
  void release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    // Zeroed names make a second release do nothing and force the next ensure to build anew.
    fbo = color = depth = 0;
  }
};

}  // namespace

struct ScenePost::Impl {
  GLuint bright = 0, blur = 0, composite = 0, vao = 0;
  Target scene, glow_a, glow_b;

  // Also runs when create gives up halfway, hence the checks for programs and a vertex array that
  // were never made. The GL context must still be current.
  ~Impl() {
    scene.release();
    glow_a.release();
    glow_b.release();
    for (GLuint p : {bright, blur, composite}) {
      if (p) glDeleteProgram(p);
    }
    if (vao) glDeleteVertexArrays(1, &vao);
  }

  int passes = 0;  // full-screen passes of the frame so far

  // The caller binds the source texture and sets the program's uniforms beforehand; uniforms stay
  // with their program, so selecting it again here keeps them. A null `into` means the default
  // framebuffer.
  void pass(GLuint program, Target* into, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, into ? into->fbo : 0);
    glViewport(0, 0, w, h);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++passes;
  }
};

ScenePost::ScenePost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr can only delete Impl where its type is complete.
ScenePost::~ScenePost() = default;

std::unique_ptr<ScenePost> ScenePost::create(std::string& error) {
  auto s = std::make_unique<Impl>();
  s->bright = link_program(kFullScreen, kBright, error);
  // Each link is tried only if the one before worked, so `error` is left by the first failure and
  // checking `composite` alone covers all three.
  s->blur = s->bright ? link_program(kFullScreen, kBlur, error) : 0;
  s->composite = s->blur ? link_program(kFullScreen, kComposite, error) : 0;
  if (!s->composite) return nullptr;
  const HdrFormat format = current_hdr_format();
  if (!format.is_float) {
    log_warningf("Viewer: this GL ES cannot render into half-float targets (no EXT_color_buffer_float); "
                 "the scene is drawn with 8 bits a channel, so highlights clip and bloom is weaker");
  }
  for (Target* t : {&s->scene, &s->glow_a, &s->glow_b}) t->format = format;
  // The triangle has no vertex attributes, but a core profile still refuses to draw without a
  // vertex array bound.
  glGenVertexArrays(1, &s->vao);
  return std::unique_ptr<ScenePost>(new ScenePost(std::move(s)));
}

// Clears nothing: colour and depth hold what was there before until the caller clears them. The
// target is at least 1 x 1 even for a window of no size.
void ScenePost::begin(int width, int height) {
  Impl& s = *impl_;
  s.scene.ensure(std::max(width, 1), std::max(height, 1), true);
  glBindFramebuffer(GL_FRAMEBUFFER, s.scene.fbo);
  glViewport(0, 0, width, height);
}

// Returns the number of full-screen passes: 6 with bloom (one bright, four blur, one composite), 1
// without. Depth test, culling and blending are left off, so the caller must turn on again what it
// needs.
int ScenePost::finish(GLuint target, int out_width, int out_height, const PostSettings& p) {
  Impl& s = *impl_;
  s.passes = 0;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindVertexArray(s.vao);
  glActiveTexture(GL_TEXTURE0);
  if (p.bloom) {
    // The glow is soft: a quarter of the scene's size holds it, at a quarter of the half-size cost.
    const int hw = std::max(s.scene.width / 4, 1), hh = std::max(s.scene.height / 4, 1);
    // Both targets are made ready before the scene's texture is bound, as building them would
    // replace that binding.
    s.glow_a.ensure(hw, hh, false);
    s.glow_b.ensure(hw, hh, false);
    glBindTexture(GL_TEXTURE_2D, s.scene.color);
    glUseProgram(s.bright);
    glUniform1i(glGetUniformLocation(s.bright, "u_scene"), 0);
    glUniform2f(glGetUniformLocation(s.bright, "u_texel"), 1.0f / float(s.scene.width), 1.0f / float(s.scene.height));
    s.pass(s.bright, &s.glow_a, hw, hh);
    glUseProgram(s.blur);
    glUniform1i(glGetUniformLocation(s.blur, "u_image"), 0);
    const GLint step = glGetUniformLocation(s.blur, "u_step");
    // Two rounds of wider and wider blur make a soft halo rather than a hard rim; the steps are
    // in the glow's pixels, each two of the half-size glow it was first drawn at.
    for (float spread : {0.5f, 1.25f}) {
      // The shader's offsets are multiplied by the spread: the first round reads about 0.7 and 1.6
      // glow pixels off the centre, the second about 1.7 and 4.0.
      glUniform2f(step, spread / float(hw), 0.0f);
      glBindTexture(GL_TEXTURE_2D, s.glow_a.color);
      // Across from a to b, then down from b back to a: no pass reads the texture it writes, and
      // each round ends in `glow_a`, where the composite looks for it.
      s.pass(s.blur, &s.glow_b, hw, hh);
      glUniform2f(step, 0.0f, spread / float(hh));
      glBindTexture(GL_TEXTURE_2D, s.glow_b.color);
      s.pass(s.blur, &s.glow_a, hw, hh);
    }
  }
  glUseProgram(s.composite);
  const GLuint c = s.composite;
  glUniform1i(glGetUniformLocation(c, "u_scene"), 0);
  glUniform1i(glGetUniformLocation(c, "u_bloom"), 1);
  glUniform1i(glGetUniformLocation(c, "u_bloom_on"), p.bloom ? 1 : 0);
  glUniform1i(glGetUniformLocation(c, "u_effects_on"), p.vignette_and_grain ? 1 : 0);
  // The shader's pain ring starts at 0.75 - 0.45 * hurt; within 0..1 that stays between 0.30 and
  // 0.75, below the ring's outer edge of 1.05.
  glUniform1f(glGetUniformLocation(c, "u_hurt"), std::clamp(p.hurt, 0.0f, 1.0f));
  // Wrapping keeps the number small enough for a float to hold exactly; the grain pattern repeats
  // after 1024 frames.
  glUniform1f(glGetUniformLocation(c, "u_frame"), float(p.frame % 1024u));
  // The shader divides the width by the height, so the height must not be 0.
  glUniform2f(glGetUniformLocation(c, "u_size"), float(out_width), float(std::max(out_height, 1)));
  glActiveTexture(GL_TEXTURE1);
  // Without bloom `glow_a` may never have been built, so the scene's texture stands in on unit 1;
  // `u_bloom_on` keeps the shader from reading it.
  glBindTexture(GL_TEXTURE_2D, p.bloom ? s.glow_a.color : s.scene.color);
  // Unit 0 comes last so that it is the active one on return.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.scene.color);
  // Drawn by hand rather than through pass, because the destination is a bare framebuffer name and
  // not a Target; the return value adds it to the count.
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, out_width, out_height);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glUseProgram(0);
  return s.passes + 1;  // and the composite
}

}  // namespace engine
