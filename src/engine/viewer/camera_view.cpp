/*
 * Picks the camera for a frame and turns it into matrices and screen positions. choose_view()
 * copies the camera's placement and lens into a plain CameraView, falling back step by step when
 * no camera is found. The matrices are then built from that copy, and project_to_screen() takes
 * their product.
 */
#include "engine/viewer/camera_view.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace engine {

glm::mat4 CameraView::view() const {
  const Vec3 up = rotation * Vec3(0, 1, 0);
  return glm::lookAtLH(position, position + forward(), up);
}

glm::mat4 CameraView::projection(float aspect) const {
  // Bad lens values from data still give a drawable view.
  const float fov = std::clamp(std::isfinite(field_of_view) ? field_of_view : 60.0f, Camera::kMinFieldOfView,
                               Camera::kMaxFieldOfView);
  // The far plane is judged against the corrected near plane: near 0 and far 0.2 become 0.3 and
  // 1000.3.
  const float n = near_clip > 0 && std::isfinite(near_clip) ? near_clip : 0.3f;
  const float f = far_clip > n && std::isfinite(far_clip) ? far_clip : n + 1000.0f;
  return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0 ? aspect : 1.0f, n, f);
}

namespace {
CameraView from_camera(const Camera& c, std::string source) {
  CameraView v;
  v.position = c.transform().position();
  // Multiplied on the right, the shake turns the view about the camera's own axes, and the
  // transform itself stays unshaken.
  v.rotation = c.transform().rotation() * c.view_shake;
  v.field_of_view = c.field_of_view();
  v.near_clip = c.near_clip;
  v.far_clip = c.far_clip;
  v.source = std::move(source);
  return v;
}
}  // namespace

CameraView choose_view(World& world) {
  if (const Camera* c = main_camera(world)) return from_camera(*c, "main camera '" + c->object().name() + "'");
  if (const Camera* c = world.find_component<Camera>()) return from_camera(*c, "camera '" + c->object().name() + "'");
  if (const SceneObject* o = world.find_with_tag("MainCamera")) {
    CameraView v;
    v.position = o->transform().position();
    v.rotation = o->transform().rotation();
    v.source = "object '" + o->name() + "' tagged MainCamera (no camera component)";
    return v;
  }
  CameraView v;
  v.source = "no camera: default view";
  return v;
}

bool project_to_screen(const glm::mat4& view_projection, const Vec3& point, float width, float height,
                       glm::vec2& out) {
  const glm::vec4 clip = view_projection * glm::vec4(point, 1.0f);
  if (clip.w <= 1e-6f) return false;
  const float x = clip.x / clip.w, y = clip.y / clip.w;
  // Clip y points up and window y down, hence the flip: x 0, y 0.5 in an 800 by 600 window gives
  // (400, 150).
  out = {(x * 0.5f + 0.5f) * width, (1.0f - (y * 0.5f + 0.5f)) * height};
  return true;
}

}  // namespace engine
