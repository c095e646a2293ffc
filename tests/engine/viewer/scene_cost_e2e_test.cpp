// What a frame costs the renderer: shapes out of view are not drawn, many shapes of one kind
// take one draw (one per material with pictures, each shape still wearing its own), and a
// shadow view is drawn again only when its light or a caster in it moves. Drawn through the
// scene renderer itself in a small hidden window; its stats say what it did.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/quality.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/io/temp_folder.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/viewer/camera_view.h"
#include "engine/viewer/gl.h"
#include "engine/viewer/png_io.h"
#include "engine/viewer/scene_renderer.h"
#include "support/test_world.h"
#include "support/window_test.h"

using namespace engine;

namespace {

constexpr int kSize = 128;

// The eye stands at the origin looking along +z; "ahead" is in view, "behind" is not.
CameraView looking_ahead() {
  CameraView v;
  v.position = {0, 1, 0};
  return v;
}

RenderQuality plain() {  // no shadows, no bloom: the lit scene and one composite pass
  RenderQuality q;
  q.shadow_resolution = 0;
  q.bloom = false;
  q.post_effects = false;
  return q;
}

RenderQuality shadowed() {  // one spot light's shadow view
  RenderQuality q = plain();
  q.shadow_resolution = 256;
  q.shadowed_lights = 1;
  q.point_shadows = 0;
  return q;
}

class SceneCost : public testing_support::WindowTest {
 protected:
  SceneCost() : WindowTest(kSize, kSize) {}
  void SetUp() override {
    WindowTest::SetUp();
    if (!window_ready()) return;
    foreign_ = std::make_unique<testing_support::ForeignAllocations>();  // GL is driven here, not by the viewer
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    window_ = SDL_CreateWindow("scene cost", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window_) << SDL_GetError();
    gl_ = SDL_GL_CreateContext(window_);
    ASSERT_TRUE(gl_) << SDL_GetError();
    std::string why;
    renderer_ = SceneRenderer::create(why);
    ASSERT_TRUE(renderer_) << why;
  }
  void TearDown() override {
    renderer_.reset();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    foreign_.reset();
  }

  void use(const RenderQuality& q) {
    tw_.world().add_service(std::make_unique<QualitySettings>(std::vector<QualityLevel>{{"test", false, q}}, 0));
  }
  SceneObject& box(const std::string& name, const glm::vec3& at) {
    SceneObject& o = tw_.make(name);
    o.transform().set_position(at);
    o.add_component<Renderer>();
    return o;
  }
  SceneStats frame(const CameraView& view = looking_ahead()) {
    tw_.frame();
    return renderer_->draw(tw_.world(), view, kSize, kSize);
  }

  testing_support::TestWorld tw_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  std::unique_ptr<testing_support::ForeignAllocations> foreign_;
  std::unique_ptr<SceneRenderer> renderer_;
};

TEST_F(SceneCost, OnlyWhatTheViewSeesIsDrawn) {
  use(plain());
  box("ahead", {0, 1, 6});
  box("behind", {0, 1, -6});
  box("far left", {-60, 1, 6});
  box("at the edge", {4.2f, 1, 6});  // its centre is out of view, its near side is in
  const SceneStats s = frame();
  EXPECT_EQ(s.drawables, 4);
  EXPECT_EQ(s.drawn, 2) << "the box ahead and the one across the edge of the view";

  CameraView turned = looking_ahead();
  turned.rotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
  EXPECT_EQ(frame(turned).drawn, 1) << "turned round, only the box behind is in view";
}

TEST_F(SceneCost, ManyBoxesTakeOneDraw) {
  use(plain());
  constexpr int kBoxes = 60;
  for (int i = 0; i < kBoxes; ++i) {
    SceneObject& o = box("box" + std::to_string(i), {float(i % 10) - 4.5f, float(i / 10) * 0.8f, 12.0f});
    o.get_component<Renderer>()->color = {float(i) / kBoxes, 0.5f, 0.5f, 1.0f};  // colours differ, the mesh is one
  }
  const SceneStats s = frame();
  EXPECT_EQ(s.drawn, kBoxes);
  EXPECT_EQ(s.draw_calls, 3) << "one instanced draw for the boxes' depth, one to light them, one full-screen pass";
  EXPECT_EQ(s.triangles, 2 * kBoxes * 12 + 1);
}

TEST_F(SceneCost, AShadowViewIsDrawnAgainOnlyWhenItsLightOrACasterMoves) {
  use(shadowed());
  SceneObject& lamp = tw_.make("lamp");
  lamp.transform().set_position({0, 6, 6});
  lamp.transform().set_euler_angles({90, 0, 0});  // straight down
  Light& light = lamp.add_component<Light>();
  light.type = LightType::Spot;
  light.range = 12;
  light.spot_angle = 60;
  box("under the lamp", {0, 1, 6});
  SceneObject& far = box("far away", {40, 1, 6});

  const SceneStats first = frame();
  ASSERT_EQ(first.shadow_views, 1);
  EXPECT_EQ(first.shadow_passes, 1) << "the first frame draws the view";
  EXPECT_EQ(frame().shadow_passes, 0) << "a still scene keeps it";

  light.intensity *= 0.3f;  // a flicker
  EXPECT_EQ(frame().shadow_passes, 0) << "a change of intensity alone keeps it";

  far.transform().set_position({40, 2, 6});
  EXPECT_EQ(frame().shadow_passes, 0) << "a shape outside the light's view casts nothing into it";

  tw_.world().find("under the lamp")->transform().set_position({0.5f, 1, 6});
  EXPECT_EQ(frame().shadow_passes, 1) << "a caster in the view moved";
  EXPECT_EQ(frame().shadow_passes, 0);

  lamp.transform().set_position({0, 6, 6.5f});
  EXPECT_EQ(frame().shadow_passes, 1) << "the light moved";
  EXPECT_EQ(frame().shadow_passes, 0);
}

// A picture of one colour, and a material that wears it.
std::shared_ptr<Material> wearing(const std::filesystem::path& content, const std::string& name, uint8_t r, uint8_t g,
                                  uint8_t b) {
  RgbaImage img;
  img.width = img.height = 4;
  for (int i = 0; i < 16; ++i) img.pixels.insert(img.pixels.end(), {r, g, b, 255});
  std::string why;
  EXPECT_TRUE(write_png((content / name).string(), img, why)) << why;
  auto m = std::make_shared<Material>();
  m->set_color({1, 1, 1, 1});
  m->set_texture("_MainTex", name);
  return m;
}

// An offscreen target to draw the frame into and read it back from.
struct Picture {
  GLuint fbo = 0, color = 0, depth = 0;
  Picture() {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSize, kSize);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
  ~Picture() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
  }
  bool complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }
  // The colour where `point` shows in the view.
  glm::ivec3 at(const CameraView& view, const glm::vec3& point) const {
    glm::vec2 px;
    EXPECT_TRUE(project_to_screen(view.projection(1.0f) * view.view(), point, kSize, kSize, px));
    uint8_t rgba[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glReadPixels(int(px.x), kSize - 1 - int(px.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }
};

TEST_F(SceneCost, ShapesWithDifferentPicturesEachWearTheirOwnInADrawPerMaterial) {
  use(plain());
  engine::testing::TempFolder content;
  tw_.set_content_dir(content.path().string());
  const auto red = wearing(content.path(), "red.png", 230, 20, 20);
  const auto blue = wearing(content.path(), "blue.png", 20, 20, 230);
  // Gathered red, blue, plain, red, blue: the pictures must not leak to the next shape, and
  // the two reds (and the two blues) still go in one draw.
  const std::vector<std::shared_ptr<Material>> looks{red, blue, nullptr, red, blue};
  std::vector<glm::vec3> faces;
  for (size_t i = 0; i < looks.size(); ++i) {
    const glm::vec3 at{-3.2f + 1.6f * float(i), 1, 8};
    SceneObject& o = box("box" + std::to_string(i), at);
    o.transform().set_local_scale({1.2f, 1.2f, 1.2f});
    Renderer* r = o.get_component<Renderer>();
    if (looks[i]) {
      r->set_shared_material(looks[i]);
    } else {
      r->color = {0.1f, 0.9f, 0.1f, 1};
    }
    faces.push_back(at - glm::vec3(0, 0, 0.6f));  // the middle of the face towards the eye
  }
  Picture picture;
  ASSERT_TRUE(picture.complete());
  const SceneStats s = frame();
  EXPECT_EQ(s.drawn, 5);
  EXPECT_EQ(s.draw_calls, 5) << "one depth draw for all the boxes, one lit draw each for the plain, red and blue "
                                "ones, one full-screen pass";

  const CameraView view = looking_ahead();
  enum Look { Red, Blue, Green };
  const std::vector<Look> expected{Red, Blue, Green, Red, Blue};
  for (size_t i = 0; i < faces.size(); ++i) {
    const glm::ivec3 c = picture.at(view, faces[i]);
    const int own = c[int(expected[i] == Red ? 0 : expected[i] == Green ? 1 : 2)];
    const int others = c.x + c.y + c.z - own;
    EXPECT_GT(own, 40) << "box " << i << " is lit: " << c.x << "," << c.y << "," << c.z;
    EXPECT_GT(own, others) << "box " << i << " wears its own colour: " << c.x << "," << c.y << "," << c.z;
  }
}

}  // namespace
