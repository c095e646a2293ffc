/*
 * Chooses which lights of a frame get shadows, gives each one or six square tiles of a shared
 * depth texture, and redraws just the tiles whose content would differ. ShadowAtlas::render writes
 * matrices and view numbers into FrameShading, has ensure ready the texture, compares a digest per
 * tile with the one held from earlier calls, and draws the mismatches through the caller's
 * ShadowCasters. ensure forgets the held tiles whenever it allocates the texture anew.
 */
#include "engine/viewer/scene_shadows.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/viewer/scene_digest.h"

namespace engine {
namespace {

// Clip space to the [0,1] cube the atlas is read in.
const glm::mat4 kToUnit = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));

// lookAt needs an up vector that is not parallel to the direction, so a light pointing almost
// straight up or down takes z instead of y.
glm::vec3 up_for(const glm::vec3& d) {
  return std::abs(d.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
}

glm::mat4 spot_view(const glm::vec3& pos, const glm::vec3& dir, float cos_half, float range) {
  // The clamp keeps acos from giving NaN when rounding pushes the cosine past 1. A cosine of 0.5
  // gives a half angle of 60 degrees and a field of 126, three degrees spare on each side; the 170
  // cap stays short of 180, where the projection breaks down.
  const float half = std::acos(std::clamp(cos_half, -1.0f, 1.0f));
  const float fov = std::min(glm::radians(170.0f), 2.0f * half + glm::radians(6.0f));
  return glm::perspective(fov, 1.0f, 0.08f, std::max(range, 0.5f)) * glm::lookAt(pos, pos + dir, up_for(dir));
}

// A directional light covers the ground around the eye; far away the fog hides the rest.
glm::mat4 sun_view(const glm::vec3& eye, const glm::vec3& dir) {
  // The box is 60 by 60 with the eye at its centre and about midway in depth (60 of 0.5 to 120).
  // It follows the eye, so moving the eye changes the matrix and has the tile drawn again.
  constexpr float kHalf = 30.0f, kBack = 60.0f;
  const glm::vec3 d = glm::normalize(dir);
  return glm::ortho(-kHalf, kHalf, -kHalf, kHalf, 0.5f, 2 * kBack) * glm::lookAt(eye - d * kBack, eye, up_for(d));
}

uint64_t tile_digest(const glm::mat4& m, int size, uint64_t casters) {
  uint64_t h = kDigestStart;
  digest(h, &m, sizeof m);
  digest(h, &size, sizeof size);
  digest(h, &casters, sizeof casters);
  return h;
}

}  // namespace

ShadowAtlas::~ShadowAtlas() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (depth_) glDeleteTextures(1, &depth_);
}

bool ShadowAtlas::ensure(int view_size) {
  if (depth_ && view_size == view_size_) return true;
  if (!fbo_) glGenFramebuffers(1, &fbo_);
  if (!depth_) glGenTextures(1, &depth_);
  const int side = view_size * kShadowAtlasColumns;
  glBindTexture(GL_TEXTURE_2D, depth_);
  // GL ES takes 24-bit depth only as unsigned ints; desktop GL takes that too.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, side, side, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLint before = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &before);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  const GLenum no_colour = GL_NONE;
  glDrawBuffers(1, &no_colour);  // GL ES has no glDrawBuffer
  glReadBuffer(GL_NONE);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(before));
  view_size_ = view_size;
  kept_.fill(false);  // a new texture holds nothing yet
  return ok;
}

ShadowPasses ShadowAtlas::render(FrameShading& s, const RenderQuality& q, const ShadowCasters& casters) {
  s.shadow_view.fill(-1);
  s.shadow_atlas = 0;
  if (q.shadow_resolution <= 0 || q.shadowed_lights <= 0) return {};
  int views = 0, lights = 0, points = 0;
  // A light that does not fit is skipped without ending the search: after two point lights (12
  // views) a third would need 18 of 16 and is passed over, yet a later spot can still take view
  // 12.
  for (int i = 0; i < s.light_count && lights < q.shadowed_lights; ++i) {
    const glm::vec3 pos(s.position[size_t(i)]);
    const glm::vec3 dir(s.direction[size_t(i)]);
    const float range = s.direction[size_t(i)].w;
    const float kind = s.position[size_t(i)].w;
    if (kind < 0.5f) {  // point
      if (points >= q.point_shadows || views + 6 > kMaxShadowViews) continue;
      static const glm::vec3 kAxes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
      // A little over 90 degrees per face, so that the soft edge finds texels past the seam.
      const glm::mat4 proj = glm::perspective(glm::radians(96.0f), 1.0f, 0.08f, std::max(range, 0.5f));
      for (int f = 0; f < 6; ++f) {
        s.shadow_matrix[size_t(views + f)] = kToUnit * proj * glm::lookAt(pos, pos + kAxes[f], up_for(kAxes[f]));
      }
      s.shadow_view[size_t(i)] = views;
      views += 6;
      ++points;
    } else {
      if (views + 1 > kMaxShadowViews) continue;
      s.shadow_matrix[size_t(views)] =
          kToUnit * (kind > 1.5f ? sun_view(s.eye, dir) : spot_view(pos, dir, s.color[size_t(i)].w, range));
      s.shadow_view[size_t(i)] = views;
      views += 1;
    }
    ++lights;
  }
  // On an early return here shadow_view may already hold numbers; shadow_atlas still being 0 is
  // what says there are no shadows. ensure has to run before the digests are compared, as it may
  // clear kept_.
  if (views == 0 || !ensure(q.shadow_resolution)) return {};

  // shadow_matrix ends in the [0,1] cube, but casters are drawn in clip space, so that last step
  // is undone.
  const glm::mat4 from_unit = glm::inverse(kToUnit);
  const int n = q.shadow_resolution;
  std::array<uint64_t, kMaxShadowViews> wanted{};
  ShadowPasses passes;
  passes.views = views;
  for (int v = 0; v < views; ++v) {
    const glm::mat4 light_vp = from_unit * s.shadow_matrix[size_t(v)];
    wanted[size_t(v)] = tile_digest(light_vp, n, casters.digest(light_vp));
    passes.drawn += kept_[size_t(v)] && held_[size_t(v)] == wanted[size_t(v)] ? 0 : 1;
  }
  // Filled in before the early return, because a frame that redraws nothing still reads the kept
  // tiles.
  s.shadow_atlas = depth_;
  s.shadow_size = n;
  s.shadow_filter = std::clamp(q.shadow_filter, 0, 2);
  if (passes.drawn == 0) return passes;

  GLint before = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &before);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);  // GL ES has only the float form
  // Each view drawn again is cleared alone; the others keep what they hold.
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both sides cast: thin walls and planes have only one.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, so that a lit surface does not shadow
  // itself through rounding.
  glPolygonOffset(1.5f, 3.0f);
  for (int v = 0; v < views; ++v) {
    const size_t t = size_t(v);
    if (kept_[t] && held_[t] == wanted[t]) continue;
    // View 6 at 1024 pixels lands in column 2, row 1: x 2048, y 1024.
    const int x = (v % kShadowAtlasColumns) * n, y = (v / kShadowAtlasColumns) * n;
    glViewport(x, y, n, n);
    glScissor(x, y, n, n);
    glClear(GL_DEPTH_BUFFER_BIT);
    casters.draw(from_unit * s.shadow_matrix[t]);
    held_[t] = wanted[t];
    kept_[t] = true;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(before));
  return passes;
}

}  // namespace engine
