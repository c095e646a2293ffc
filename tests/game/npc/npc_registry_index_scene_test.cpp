// The registry's indexed search against the plain walk over its list, on random levels: NPCs
// on a coarse grid (so that equal distances are common), some under a moving parent, some
// dead, some listed twice; searches from anywhere, with any range and faction, with the
// player standing, crouching or lying near; and between the searches the NPCs move, change
// faction, come, go and change parents, within a frame and across frames.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <utility>

#include "engine/math/random.h"
#include "engine/math/vector.h"
#include "game/npc/npc_test_level.h"

using namespace npc_test;
using game::AI;
using testing_support::TestWorld;

namespace {

struct Tally {
  int searches = 0;
  int npc_found = 0;
  int player_found = 0;
  int ties = 0;  // the winner had a hostile rival exactly as far
};

class RandomLevel {
 public:
  RandomLevel(TestWorld& tw, uint64_t seed) : tw_(tw), rng_(seed) {
    level_ = make_level(tw_, {0, 0, 0});
    group_ = &tw_.make("Squad");
    group_->transform().set_position({3, 0, -2});
    const int n = rng_.range_i(0, 160);
    for (int i = 0; i < n; ++i) add_npc();
    SceneObject& o = tw_.make("Outsider");  // searches too, but is not listed
    o.set_active(false);
    outsider_ = &o.add_component<AI>();
  }

  game::NpcRegistry& registry() { return *level_->registry; }

  // On a 2 m grid, mostly on the ground; the registry only reads positions and factions, so
  // the objects stay inactive and nothing else runs.
  engine::Vec3 random_point(float spread = 24) {
    const float x = float(rng_.range_i(-int(spread), int(spread) + 1)) * 2;
    const float z = float(rng_.range_i(-int(spread), int(spread) + 1)) * 2;
    const float y = rng_.value01() < 0.8f ? 0.0f : float(rng_.range_i(0, 3));
    return {x, y, z};
  }

  void add_npc() {
    const bool under_squad = rng_.value01() < 0.2f;
    SceneObject& o = tw_.make("NPC", under_squad ? group_ : nullptr);
    o.set_active(false);
    o.transform().set_position(random_point());
    AI& ai = o.add_component<AI>();
    ai.combat.factionNum = rng_.range_i(0, 5);
    level_->registry->add(ai);
    if (rng_.value01() < 0.03f) level_->registry->npcs.emplace_back(&ai);  // listed twice
  }

  AI* any_live() {
    std::vector<AI*> live;
    for (const auto& e : level_->registry->npcs) {
      if (AI* ai = e.get()) live.push_back(ai);
    }
    return live.empty() ? nullptr : live[size_t(rng_.range_i(0, int32_t(live.size())))];
  }

  // One random change of the level.
  void mutate() {
    const float r = rng_.value01();
    AI* ai = any_live();
    if (r < 0.35f && ai) {
      ai->transform().set_position(random_point());
    } else if (r < 0.45f) {
      group_->transform().set_position(random_point(6));
      group_->transform().rotate_world({0, 1, 0}, float(rng_.range_i(0, 4)) * 90.0f);
    } else if (r < 0.55f && ai) {
      ai->combat.factionNum = rng_.range_i(0, 5);
    } else if (r < 0.62f) {
      add_npc();
    } else if (r < 0.67f && ai) {
      level_->registry->remove(*ai);
    } else if (r < 0.72f && ai) {
      tw_->destroy(ai->object());  // the entry goes empty at the end of the frame
      tw_.frame();
    } else if (r < 0.78f && ai) {
      ai->transform().set_parent(rng_.value01() < 0.5f ? &group_->transform() : nullptr);
    } else if (r < 0.88f) {
      tw_.frame();
    } else if (ai) {
      ai->transform().translate_world({0.5f, 0, 0});
    }
  }

  void search_and_compare(Tally& tally) {
    AI* self = rng_.value01() < 0.9f ? any_live() : nullptr;
    if (!self) self = outsider_;
    if (self->object().destroy_pending()) return;
    // The player's part of the choice: near or far, standing, crouching or prone, heard or not.
    self->setup.playerTransform = &level_->player->transform();
    self->setup.FPSWalker = level_->walker;
    level_->place_player(random_point(12));
    level_->walker->crouched = rng_.value01() < 0.3f;
    level_->walker->prone = rng_.value01() < 0.2f;
    self->perception.heardPlayer = rng_.value01() < 0.3f;
    self->orders.huntPlayer = rng_.value01() < 0.1f;

    engine::Vec3 at = rng_.value01() < 0.4f ? self->transform().position() : random_point(30);
    if (rng_.value01() < 0.25f) {
      // Up to four NPCs exactly as far from the point on its four sides: ties.
      at = random_point(20);
      const float d = float(rng_.range_i(1, 4)) * 2;
      const engine::Vec3 sides[4] = {{d, 0, 0}, {-d, 0, 0}, {0, 0, d}, {0, 0, -d}};
      for (const engine::Vec3& side : sides) {
        AI* ai = any_live();
        if (ai && ai != self && !ai->transform().parent()) ai->transform().set_position(at + side);
      }
    }
    const float ranges[] = {30.0f, 30.0f, 180.0f, 12.0f, 4.0f, 2.0f, 0.0f, -1.0f,
                            std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    const float range = ranges[rng_.range_i(0, 10)];
    const int32_t faction = rng_.range_i(0, 5);
    if (rng_.value01() < 0.01f) at.x = std::numeric_limits<float>::quiet_NaN();

    game::NpcRegistry& reg = *level_->registry;
    const game::NpcRegistry::Choice indexed = reg.choose_target(*self, at, range, faction);
    const game::NpcRegistry::Choice scanned = reg.choose_target_by_scan(*self, at, range, faction);
    ++tally.searches;
    ASSERT_EQ(indexed.player, scanned.player) << "search " << tally.searches;
    ASSERT_EQ(indexed.npc, scanned.npc) << "search " << tally.searches << " range " << range << " faction " << faction;
    if (scanned.player) ++tally.player_found;
    if (scanned.npc) {
      ++tally.npc_found;
      const float best = engine::distance(at, scanned.npc->transform().position());
      for (const auto& e : reg.npcs) {
        AI* other = e.get();
        if (other && other != scanned.npc && other != self &&
            game::factions_hostile(faction, other->combat.factionNum) &&
            engine::distance(at, other->transform().position()) == best) {
          ++tally.ties;
          break;
        }
      }
    }
  }

 private:
  TestWorld& tw_;
  engine::Random rng_;
  std::unique_ptr<Level> level_;
  SceneObject* group_ = nullptr;
  AI* outsider_ = nullptr;
};

// `count` registered NPCs in rows of `per_row`, 3 m apart around the origin, of factions 2 and
// 3 in turn; inactive, as the registry only reads positions and factions.
std::vector<AI*> add_rows(TestWorld& tw, Level& level, int count, int per_row) {
  std::vector<AI*> npcs;
  for (int i = 0; i < count; ++i) {
    SceneObject& o = tw.make("NPC");
    o.set_active(false);
    o.transform().set_position({float(i % per_row) * 3 - float(per_row) * 1.5f, 0, float(i / per_row) * 3 - 15});
    AI& ai = o.add_component<AI>();
    ai.combat.factionNum = i % 2 == 0 ? 2 : 3;
    level.registry->add(ai);
    npcs.push_back(&ai);
  }
  return npcs;
}

}  // namespace

TEST(NpcRegistryIndex, AgreesWithTheScanOnRandomLevels) {
  Tally tally;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    TestWorld tw;
    RandomLevel level(tw, seed);
    for (int step = 0; step < 1500; ++step) {
      if (step % 3 == 0) level.mutate();
      level.search_and_compare(tally);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  // The comparison means something only if every kind of answer came up often.
  std::cout << "searches " << tally.searches << ", NPC " << tally.npc_found << ", player " << tally.player_found
            << ", ties " << tally.ties << "\n";
  EXPECT_GT(tally.searches, 10000);
  EXPECT_GT(tally.npc_found, 2000);
  EXPECT_GT(tally.player_found, 500);
  EXPECT_GT(tally.ties, 200);
}

// The search within a frame, while NPCs are moved by code between two searches: the index
// follows the moves without waiting for the next frame; and moves made after a frame's last
// search reach the next frame's first.
TEST(NpcRegistryIndex, FollowsMovesWithinAFrameAndAcrossItsStart) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, -30});
  const std::vector<AI*> npcs = add_rows(tw, *level, 200, 20);
  AI& self = *npcs[0];
  game::NpcRegistry& reg = *level->registry;
  EXPECT_EQ(reg.choose_target(self, {100, 0, 100}, 30, 2).npc, nullptr);
  // One far NPC walks over to the point: found at once, and the nearer of two on a tie.
  npcs[151]->transform().set_position({101, 0, 100});
  EXPECT_EQ(reg.choose_target(self, {100, 0, 100}, 30, 2).npc, npcs[151]);
  npcs[13]->transform().set_position({99, 0, 100});  // as near, but earlier in the list
  EXPECT_EQ(reg.choose_target(self, {100, 0, 100}, 30, 2).npc, npcs[13]);
  npcs[13]->transform().set_position({0, 0, 0});
  EXPECT_EQ(reg.choose_target(self, {100, 0, 100}, 30, 2).npc, npcs[151]);
  // A whole squad moved by its parent.
  SceneObject& squad = tw.make("Squad");
  npcs[41]->transform().set_parent(&squad.transform());
  EXPECT_EQ(reg.choose_target(self, {100, 0, 100}, 30, 2).npc, npcs[151]);
  squad.transform().set_position({100 - npcs[41]->transform().local_position().x, 0,
                                  100 - npcs[41]->transform().local_position().z});
  EXPECT_EQ(reg.choose_target(self, {100, 0, 100}, 30, 2).npc, npcs[41]);

  npcs[41]->transform().set_parent(nullptr);
  npcs[41]->transform().set_position({0, 0, 0});
  npcs[151]->transform().set_position({0, 0, 0});
  npcs[77]->transform().set_position({100, 0, 101});  // after the frame's last search
  tw.frame();
  EXPECT_EQ(reg.choose_target(self, {100, 0, 100}, 30, 2).npc, npcs[77]);
  npcs[77]->transform().set_position({0, 0, 0});
  tw.frames(3);  // frames with no search between
  EXPECT_EQ(reg.choose_target(self, {100, 0, 100}, 30, 2).npc, nullptr);
}

// Searched every frame, the index follows the moves from one frame into the next instead of
// being built afresh as each frame begins, and follows deaths and newcomers too; entries
// swapped in the list and a frame without a search build it again.
TEST(NpcRegistryIndex, SearchedEveryFrameItIsBuiltOnlyWhenItCannotFollow) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, -30});
  const std::vector<AI*> npcs = add_rows(tw, *level, 100, 10);
  game::NpcRegistry& reg = *level->registry;
  AI& self = *npcs[0];
  auto search = [&] { return reg.choose_target(self, {60, 0, 60}, 30, 2).npc; };
  EXPECT_EQ(search(), nullptr);
  const int built = reg.index_rebuilds();
  for (int f = 0; f < 6; ++f) {
    AI* walker = npcs[size_t(1 + 2 * f)];
    walker->transform().set_position({60, 0, 61 + float(f)});  // moved after the frame's search
    tw.frame();
    EXPECT_EQ(search(), walker) << "frame " << f;
    walker->transform().set_position({0, 0, 0});
  }
  EXPECT_EQ(reg.index_rebuilds(), built);

  // Two entries as near as each other, swapped in place in the list: the earlier wins again
  // from the next frame on.
  npcs[5]->transform().set_position({59, 0, 60});
  npcs[7]->transform().set_position({61, 0, 60});
  EXPECT_EQ(search(), npcs[5]);
  std::swap(reg.npcs[5], reg.npcs[7]);
  tw.frame();
  EXPECT_EQ(search(), npcs[7]);
  EXPECT_EQ(reg.index_rebuilds(), built + 1);
  npcs[5]->transform().set_position({0, 0, 0});
  npcs[7]->transform().set_position({0, 0, 0});

  tw.frames(2);  // a frame without a search: its notes are gone
  npcs[3]->transform().set_position({60, 0, 60});
  EXPECT_EQ(search(), npcs[3]);
  EXPECT_EQ(reg.index_rebuilds(), built + 2);

  // A death and a newcomer: the one's slot dies, the other's is added off the grid.
  tw->destroy(npcs[3]->object());
  tw.frame();
  EXPECT_EQ(search(), nullptr);
  EXPECT_EQ(reg.npcs.size(), 99u);  // the dead entry pruned at the frame's first search
  SceneObject& o = tw.make("Newcomer");
  o.set_active(false);
  o.transform().set_position({60, 0, 62});
  AI& newcomer = o.add_component<AI>();
  newcomer.combat.factionNum = 3;
  reg.add(newcomer);
  EXPECT_EQ(search(), &newcomer);
  EXPECT_EQ(reg.index_rebuilds(), built + 2);
}
