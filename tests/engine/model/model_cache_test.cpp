// The process-wide model cache: fresh worlds share what an earlier one read, an edited file is
// read again, a refused file is not remembered, and loads from several threads agree.
#include "engine/model/model_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "engine/core/assets.h"
#include "engine/io/temp_folder.h"
#include "engine/render/register_render_types.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
const std::string kData = GAME_SOURCE_DIR "/tests/engine/model/data/";

std::shared_ptr<Model> load_in_fresh_world(const testing::TempFolder& content, const char* path, std::string& error) {
  Assets assets(content.path().string());  // a world's own asset table, as each scene load makes
  auto h = assets.load("model", path, error);
  return h ? std::static_pointer_cast<Model>(h->ptr) : nullptr;
}

class ModelCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_render_types();
    fs::create_directories(content.path() / "models");
    fs::copy_file(kData + "strip.glb", content / "models/strip.glb");
  }
  testing::TempFolder content;
  std::string error;
};

TEST_F(ModelCacheTest, FreshWorldsShareTheModelReadOnce) {
  const uint64_t reads = ModelCache::instance().reads();
  auto a = load_in_fresh_world(content, "models/strip.glb", error);
  auto b = load_in_fresh_world(content, "models/strip.glb", error);
  ASSERT_TRUE(a && b) << error;
  EXPECT_EQ(a, b);
  EXPECT_EQ(ModelCache::instance().reads(), reads + 1);
  EXPECT_EQ(a->path, "models/strip.glb");
}

TEST_F(ModelCacheTest, AnEditedFileIsReadAgainAndTheOldModelStaysWithItsHolders) {
  auto before = load_in_fresh_world(content, "models/strip.glb", error);
  ASSERT_TRUE(before) << error;
  const size_t meshes = before->meshes.size();
  // The same bytes with a new time: a save from a modelling tool.
  const fs::path file = content / "models/strip.glb";
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
  auto after = load_in_fresh_world(content, "models/strip.glb", error);
  ASSERT_TRUE(after) << error;
  EXPECT_NE(before, after);
  EXPECT_EQ(before->meshes.size(), meshes);
  EXPECT_EQ(load_in_fresh_world(content, "models/strip.glb", error), after);

  // Damaged in place: refused with its message, and the next good version loads again.
  fs::resize_file(file, fs::file_size(file) / 2);
  EXPECT_FALSE(load_in_fresh_world(content, "models/strip.glb", error));
  EXPECT_EQ(error.rfind("models/strip.glb: ", 0), 0u) << error;
  fs::copy_file(kData + "strip.glb", file, fs::copy_options::overwrite_existing);
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(10));
  EXPECT_TRUE(load_in_fresh_world(content, "models/strip.glb", error)) << error;
}

TEST_F(ModelCacheTest, LoadsFromSeveralThreadsGetOneModel) {
  fs::copy_file(kData + "strip.glb", content / "models/threads.glb");
  std::vector<std::shared_ptr<Model>> got(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < got.size(); ++i) {
    threads.emplace_back([&, i] {
      std::string e;
      got[i] = ModelCache::instance().load((content / "models/threads.glb").string(), "models/threads.glb", e);
    });
  }
  for (std::thread& t : threads) t.join();
  for (const auto& m : got) {
    ASSERT_TRUE(m);
    EXPECT_EQ(m, ModelCache::instance().load((content / "models/threads.glb").string(), "models/threads.glb", error));
  }
}

}  // namespace
}  // namespace engine
