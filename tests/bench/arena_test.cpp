// The arena's set-up says when it went wrong: a navmesh that cannot be baked leaves every NPC
// standing still, and a bench over it would time nothing.
#include <gtest/gtest.h>

#include <string>

#include "bench/arena/arena.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/temp_folder.h"
#include "engine/nav/navigation.h"
#include "engine/runtime/engine_setup.h"
#include "game/game_setup.h"

namespace {

struct ArenaWorld {
  ArenaWorld() {
    engine::EngineOptions options;
    options.content_dir = engine::default_content_dir();
    options.data_dir = (tmp / "data").string();
    engine::LoadErrors errors;
    EXPECT_TRUE(engine::install_engine(world, options, errors)) << (errors.empty() ? "" : errors[0].text());
    EXPECT_TRUE(game::install_game(world));
  }
  engine::testing::TempFolder tmp;
  engine::World world;
};

TEST(ArenaSetUp, ASoundArenaBakesAndReportsNothing) {
  ArenaWorld w;
  bench::ArenaOptions options;
  options.npcs = 4;
  const bench::Arena arena = bench::build_arena(w.world, options);
  EXPECT_TRUE(arena.ok()) << arena.setup_errors.front();
  EXPECT_TRUE(arena.nav->has_mesh());
  EXPECT_EQ(arena.npcs.size(), 4u);
}

TEST(ArenaSetUp, ANavmeshThatCannotBakeIsReportedWithWhatTheBakeLogged) {
  ArenaWorld w;
  engine::LogCapture log;
  bench::ArenaOptions options;
  options.npcs = 4;
  options.nav_cell_size = 0.001f;  // far more cells than one bake may take
  const bench::Arena arena = bench::build_arena(w.world, options);
  EXPECT_FALSE(arena.ok());
  EXPECT_FALSE(arena.nav->has_mesh());
  ASSERT_EQ(arena.setup_errors.size(), 2u);
  EXPECT_NE(arena.setup_errors[0].find("Navigation bake: the geometry spans"), std::string::npos) << arena.setup_errors[0];
  EXPECT_EQ(arena.setup_errors[1], "the arena's navmesh did not bake (60 m floor, cells of 0.001 m)");
  // The bake's own line is still in the log for whoever reads it.
  EXPECT_EQ(log.count_level(engine::LogLevel::Error), 1);
}

}  // namespace
