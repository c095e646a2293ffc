// The boxes around what is drawn and the frustum test they go through.
#include "engine/viewer/scene_culling.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/viewer/scene_drawables.h"

using namespace engine;

namespace {

TEST(SceneCulling, ARotatedBoxReachesAsFarAsItsCorners) {
  const Bounds b = Bounds::placed({1, 0, 0}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)), {1, 1, 1});
  EXPECT_NEAR(b.max.x, 1 + std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(b.min.z, -std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(b.max.y, 1, 1e-5f);
}

TEST(SceneCulling, ACapsuleReachesPastItsRadiusByItsShift) {
  Drawable d;
  d.shape = Drawable::Shape::Capsule;
  d.position = {0, 2, 0};
  d.scale = glm::vec3(0.5f);
  d.cap = 0.5f;
  const Bounds b = shape_bounds(d);
  EXPECT_NEAR(b.max.y, 3.0f, 1e-5f);
  EXPECT_NEAR(b.max.x, 0.5f, 1e-5f);
}

TEST(SceneCulling, TheFrustumSeesWhatIsInsideOrAcrossItsPlanes) {
  // Looking along -z from the origin (OpenGL's own convention), 90 degrees, 1..50 m.
  const Frustum f(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 50.0f));
  struct Case {
    glm::vec3 center;
    float half;
    bool seen;
  };
  const Case cases[] = {
      {{0, 0, -10}, 1, true},     // ahead
      {{0, 0, 10}, 1, false},     // behind
      {{13, 0, -10}, 1, false},   // off to the side
      {{10.5f, 0, -10}, 1, true}, // across the side plane
      {{0, 0, -52}, 1, false},    // past the far plane
      {{0, 0, -50.5f}, 1, true},  // across it
  };
  for (const Case& c : cases) {
    Bounds b;
    b.add(c.center - glm::vec3(c.half));
    b.add(c.center + glm::vec3(c.half));
    EXPECT_EQ(f.sees(b), c.seen) << c.center.x << " " << c.center.z;
  }
  EXPECT_FALSE(f.sees(Bounds{})) << "nothing is never seen";
}

}  // namespace
