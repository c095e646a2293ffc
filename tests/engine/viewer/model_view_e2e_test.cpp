// The viewer draws a skinned model posed on the GPU: the strip of tests/engine/model/data
// shot at rest and with its top joint bent 90 degrees differs where the top moved and
// nowhere below it. A picture found damaged at upload is logged and the model still drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/temp_folder.h"
#include "engine/render/skinned_mesh.h"
#include "engine/ui/user_interface.h"
#include "engine/viewer/png_io.h"
#include "engine/viewer/viewer.h"
#include "support/test_world.h"
#include "support/window_test.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The strip faces +z; the camera stands 4 m in front of it, level with its joint at 1 m,
// looking back along -z (so engine +x is on the picture's left).
constexpr const char* kScene = R"({"format": 1, "objects": [
  {"id": "camera", "position": [-0.5, 1, 4], "rotation": [0, 180, 0], "components": [{"type": "Camera", "main": true}]},
  {"id": "strip", "components": [{"type": "SkinnedMesh", "model": {"model": "models/strip.glb"}, "meshName": "Body"}]}
]})";

constexpr int kWidth = 320, kHeight = 180;

const uint8_t* pixel(const RgbaImage& img, int x, int y) {
  return img.pixels.data() + (size_t(y) * size_t(img.width) + size_t(x)) * 4;
}

int differing(const RgbaImage& a, const RgbaImage& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t *p = pixel(a, x, y), *q = pixel(b, x, y);
      if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) ++n;
    }
  }
  return n;
}

// A content folder holding the strip model (as `file`) and a world ready to draw, under Xvfb.
class ModelView : public testing_support::WindowTest {
 protected:
  ModelView() : WindowTest(kWidth, kHeight) {}
  void SetUp() override {
    WindowTest::SetUp();
    if (!window_ready()) return;
    fs::create_directories(content_ / "models");
    tw_.set_content_dir(content_.path().string());
    Input::install(tw_.world());
    UserInterface::install(tw_.world());
  }
  RgbaImage draw(int frames, bool flashlight = true) {
    ViewerOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.sound = false;
    o.flashlight = flashlight;
    return testing_support::draw_frames(tw_.world(), o, frames);
  }
  engine::testing::TempFolder content_;
  testing_support::TestWorld tw_;
};

TEST_F(ModelView, ABentJointMovesThePixelsOfItsLimbAndNoOthers) {
  if (!window_ready()) return;
  fs::copy_file(GAME_SOURCE_DIR "/tests/engine/model/data/strip.glb", content_ / "models/strip.glb");
  ASSERT_TRUE(tw_.load(kScene).empty());
  SkinnedMesh* mesh = tw_.by_id("strip")->get_component<SkinnedMesh>();
  ASSERT_TRUE(mesh && mesh->model());

  // No flashlight: its shadow of the bent limb would fall on the rest of the strip.
  const RgbaImage rest = draw(1, false);
  const int bend = mesh->model()->find_clip("bend");
  ASSERT_GE(bend, 0);
  mesh->set_playback({{bend, 1.0f, 1.0f}});  // the clip's end: 90 degrees
  const RgbaImage bent = draw(1, false);
  ASSERT_EQ(rest.width, kWidth);
  ASSERT_EQ(bent.width, kWidth);

  // 1 m is about 39 pixels at 4 m: the top segment stands over the middle column from row 90
  // up to about row 51; bent, it lies level to the left of the middle, around row 90.
  const int cx = kWidth / 2, cy = kHeight / 2;
  EXPECT_GT(differing(rest, bent, cx - 3, cy - 35, cx + 3, cy - 8), 100) << "the top segment left its place";
  EXPECT_GT(differing(rest, bent, cx - 35, cy - 2, cx - 10, cy + 2), 50) << "the top segment came here";
  EXPECT_EQ(differing(rest, bent, 0, cy + 8, kWidth, kHeight), 0) << "below the joint nothing moved";
  EXPECT_EQ(differing(rest, bent, cx + 20, 0, kWidth, kHeight), 0) << "right of the strip nothing moved";
}

TEST_F(ModelView, APictureDamagedPastItsHeaderIsLoggedWithItsFileAndTheModelStillDrawn) {
  if (!window_ready()) return;
  // The strip with its picture swapped for a 2 x 2 PNG whose header holds and whose pixel data
  // is not zlib: the model reads, and only the upload finds the damage.
  nlohmann::json doc;
  std::ifstream(GAME_SOURCE_DIR "/tests/engine/model/data/strip.gltf") >> doc;
  doc["images"][0] = {{"uri",
                       "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAAAAAAAAAAAABElEQVTerb7vAAAAAAAAAABJRU5EAAAAAA=="}};
  std::ofstream(content_ / "models/strip.gltf") << doc.dump();
  std::string scene = kScene;
  scene.replace(scene.find("strip.glb"), 9, "strip.gltf");
  ASSERT_TRUE(tw_.load(scene).empty());

  const RgbaImage img = draw(2);
  EXPECT_EQ(tw_.log.count("models/strip.gltf: image 0: its PNG data is damaged (bad zlib header)"), 1);
  ASSERT_EQ(img.width, kWidth);
  // The strip stands in the middle of the picture, lit in its material's colour.
  const uint8_t* mid = pixel(img, kWidth / 2, kHeight / 2 - 20);
  EXPECT_GT(int(mid[0]), int(mid[2]) + 10) << "the strip's orange is drawn";
}

}  // namespace
