// The viewer's hooks: debug overlays in order under their names, and the modal screen.
#include "engine/viewer/viewer_hooks.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

using namespace engine;

// Checks the hooks without a window. Overlays are registered with ViewerHooks and write into a
// DebugDraw when draw_overlays runs them, and a modal hook is asked for its screen whenever
// someone wants to know. The hooks belong to the world, so installing them again gives back the
// same object. Closing goes through the hook only while a screen is up that allows it.
TEST(ViewerHooks, OverlaysRunInOrderUnderTheirNamesUntilRemoved) {
  testing_support::TestWorld tw;
  ViewerHooks& hooks = ViewerHooks::install(tw.world());
  EXPECT_EQ(&ViewerHooks::install(tw.world()), &hooks);
  const auto a = hooks.add_overlay("NPCs", [](World&, DebugDraw& d) { d.panel_text("guard: Patrol"); });
  const auto b = hooks.add_overlay("Paths", [](World&, DebugDraw& d) { d.line({0, 0, 0}, {1, 0, 0}); });
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);

  DebugDraw d;
  hooks.draw_overlays(tw.world(), d);
  // Each overlay's name goes ahead of its own text; "Paths" writes no text but still gets its
  // heading.
  ASSERT_EQ(d.panel().size(), 3u);
  EXPECT_EQ(d.panel()[0].text, "NPCs");
  EXPECT_EQ(d.panel()[1].text, "guard: Patrol");
  EXPECT_EQ(d.panel()[2].text, "Paths");
  EXPECT_EQ(d.lines().size(), 1u);

  EXPECT_TRUE(hooks.remove_overlay(a));
  EXPECT_FALSE(hooks.remove_overlay(a));
  // Empties the first drawing, so that the counts below are of the second alone.
  d.clear();
  hooks.draw_overlays(tw.world(), d);
  ASSERT_EQ(d.panel().size(), 1u);
  EXPECT_EQ(d.panel()[0].text, "Paths");
}

TEST(ViewerHooks, AnOverlayMayRemoveItselfOrAddAnotherWhileItRuns) {
  testing_support::TestWorld tw;
  ViewerHooks& hooks = ViewerHooks::install(tw.world());
  int once = 0, added = 0;
  ViewerHooks::OverlayId self = 0;
  // `self` is captured by reference because its value is known only once add_overlay has returned.
  // The function goes on using its captures after removing itself, so draw_overlays has to keep it
  // alive until the call ends.
  self = hooks.add_overlay("once", [&](World&, DebugDraw&) {
    ++once;
    hooks.remove_overlay(self);
    hooks.add_overlay("later", [&](World&, DebugDraw&) { ++added; });
  });
  DebugDraw d;
  hooks.draw_overlays(tw.world(), d);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(added, 0);  // from the next frame on
  hooks.draw_overlays(tw.world(), d);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(added, 1);
}

TEST(ViewerHooks, TheModalCloseReachesTheHookOnlyWhileClosingIsAllowed) {
  testing_support::TestWorld tw;
  ViewerHooks& hooks = ViewerHooks::install(tw.world());
  EXPECT_FALSE(hooks.modal_screen(tw.world()));
  hooks.close_modal(tw.world());  // nothing set: nothing happens

  std::optional<ModalScreen> showing = ModalScreen{"Advert", "", 3.0f, false, "Close"};
  int closes = 0;
  // Both functions share `showing`, so the close takes the screen away as well as counting.
  hooks.set_modal({[&](World&) { return showing; }, [&](World&) { ++closes; showing.reset(); }});
  ASSERT_TRUE(hooks.modal_screen(tw.world()));
  EXPECT_EQ(hooks.modal_screen(tw.world())->title, "Advert");
  hooks.close_modal(tw.world());
  EXPECT_EQ(closes, 0);  // the countdown still runs
  showing->can_close = true;
  hooks.close_modal(tw.world());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(hooks.modal_screen(tw.world()));
  hooks.close_modal(tw.world());
  EXPECT_EQ(closes, 1);  // nothing is up any more

  // A screen is up again, so the empty answer below can only come from clearing the hook.
  showing = ModalScreen{};
  hooks.clear_modal();
  EXPECT_FALSE(hooks.modal_screen(tw.world()));
}
