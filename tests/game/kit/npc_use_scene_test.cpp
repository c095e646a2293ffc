// The use action's question to an NPC: whether a use would be answered is asked without using,
// and agrees with what the use then does.
#include <gtest/gtest.h>

#include "game/kit/npc_use.h"
#include "game/npc/npc_test_level.h"

using namespace npc_test;
using game::AI;
using testing_support::TestWorld;

namespace {

TEST(NpcUse, AnNpcAnswersTheQuestionAsTheUseThenGoes) {
  struct Case {
    const char* what;
    int32_t faction;
    bool follow_on_use;
    bool enabled;
    bool answers;
  };
  const Case cases[] = {
      {"friendly, takes orders", 1, true, true, true},
      {"hostile", 2, true, true, false},
      {"does not take orders", 1, false, true, false},
      {"disabled", 1, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    auto level = make_level(tw);
    Npc n = level->npc("Buddy", {0, 0, 0}, [&](AI& ai) {
      ai.combat.factionNum = c.faction;
      ai.orders.followOnUse = c.follow_on_use;
    });
    past_spawn(tw, n);
    n.ai->set_enabled(c.enabled);
    SceneObject& part = tw.make("Arm", n.object);  // a body part asks for the NPC it belongs to
    EXPECT_EQ(game::npc_answers_use(part), c.answers);
    EXPECT_FALSE(n.ai->orders.followPlayer);  // asking is not using
    EXPECT_EQ(game::command_npc_on_use(part), c.answers);
  }
  TestWorld tw;
  EXPECT_FALSE(game::npc_answers_use(tw.make("Crate")));
}

}  // namespace
