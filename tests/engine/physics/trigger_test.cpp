// Trigger events: the exact step, who takes part, what is dropped, and the order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "physics_test_world.h"

namespace physics_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Puts its object at start + k * per_step on physics step k.
class Pusher : public Component {
  GAME_COMPONENT(Pusher)

 public:
  glm::vec3 start{0, 0, 0};
  glm::vec3 per_step{0, 0, 0};

 protected:
  void on_physics_step() override {
    // Counts up before placing, so the first step puts the object at start + 1 * per_step; start
    // itself is never applied here and must match where the test placed the object. Working from
    // start each time, rather than adding to the last position, keeps rounding from building up
    // over the steps.
    ++steps_;
    transform().set_position(start + float(steps_) * per_step);
  }

 private:
  int steps_ = 0;
};

// Cuts each event after its first space, which ends the step number: "16 trigger enter body"
// becomes "trigger enter body". For tests that care about who and in what order, but not when.
std::vector<std::string> without_steps(const std::vector<std::string>& events) {
  std::vector<std::string> out;
  for (const std::string& e : events) out.push_back(e.substr(e.find(' ') + 1));
  return out;
}

// ---------------------------------------------------------------- the exact step

struct StepCase {
  // Also becomes the test's name suffix, so it must be unique among the rows and made only of
  // characters GoogleTest accepts in a name.
  const char* name;
  std::function<void(PhysicsWorld&, SceneObject&)> make_trigger;  // reaches x in [-1, 1] at y = 0
  std::function<void(SceneObject&)> make_body;                    // reaches 0.5 around its position
};

// GoogleTest finds this by argument-dependent lookup; without it, a failing row would be printed
// as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class ExactStep : public ::testing::TestWithParam<StepCase> {};

// Slides a body along x through a still trigger, 0.1 per step, and checks the step number of each
// event as well as its text. The shapes differ by row but have the same reach along x, so one
// expectation serves them all.
TEST_P(ExactStep, EnterAndLeaveArriveOnTheStepTheyHappen) {
  PhysicsWorld pw;
  SceneObject& trigger = pw.object("trigger", {0, 0, 0});
  GetParam().make_trigger(pw, trigger);
  // The lookup by the base class finds whichever shape the row added, so make_trigger must have
  // run first and must add a collider.
  trigger.get_component<Collider>()->set_trigger(true);
  pw.log_on(trigger);

  // The odd 0.05 makes the body cross each limit between two steps: x is -1.55 at step 15 and
  // -1.45 at step 16. No step lands on the touching distance of 1.5, where rounding could decide
  // the result.
  SceneObject& body = pw.object("body", {-3.05f, 0, 0});
  GetParam().make_body(body);
  pw.log_on(body);
  auto& pusher = body.add_component<Pusher>();
  pusher.start = {-3.05f, 0, 0};
  pusher.per_step = {0.1f, 0, 0};

  // Overlap while -1.5 < x < 1.5: x = -3.05 + 0.1 k gives steps 16 to 45.
  pw.tw.run_until(1.2);
  // The leave comes on the first step outside, 46, where x = 1.55. The exact list also shows that
  // nothing is repeated during the 30 steps of overlap, and that the trigger's side hears first.
  EXPECT_THAT(pw.events, ElementsAre("16 trigger enter body", "16 body enter trigger", "46 trigger exit body",
                                     "46 body exit trigger"));
}

// In each row the trigger's half-width of 1 and the body's 0.5 add up to the 1.5 that the expected
// steps are worked out from. A new row must keep that sum, or the step numbers no longer fit.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ExactStep,
    ::testing::Values(
        StepCase{"BoxTriggerRigidbodySphere",
                 [](PhysicsWorld&, SceneObject& o) { o.add_component<BoxCollider>().set_size({2, 2, 2}); },
                 [](SceneObject& o) {
                   o.add_component<SphereCollider>().set_radius(0.5f);
                   // Kinematic, so gravity leaves the body alone and Pusher is the only thing that
                   // moves it.
                   o.add_component<Rigidbody>().set_kinematic(true);
                 }},
        StepCase{"SphereTriggerMover",
                 [](PhysicsWorld&, SceneObject& o) { o.add_component<SphereCollider>().set_radius(1); },
                 [](SceneObject& o) {
                   // No Rigidbody and no separate collider is added here: the mover has to count
                   // as both the shape and the body.
                   auto& m = o.add_component<CharacterMover>();
                   m.set_radius(0.5f);
                   m.set_height(1);
                 }},
        StepCase{"CapsuleTriggerRigidbodyBox",
                 [](PhysicsWorld&, SceneObject& o) {
                   auto& c = o.add_component<CapsuleCollider>();
                   c.set_radius(1);
                   c.set_height(4);
                 },
                 [](SceneObject& o) {
                   o.add_component<BoxCollider>().set_size({1, 1, 1});
                   o.add_component<Rigidbody>().set_kinematic(true);
                 }}),
    [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- dropped overlaps

enum class Action { MoveAway, DisableTrigger, DeactivateTrigger, DestroyTrigger, DisableBodyCollider,
                    DeactivateBody, DestroyBody, DisableRigidbody, IgnorePair, MakeTriggerSolid };

struct DropCase {
  const char* name;
  Action action;
  // When true, both sides must get an exit; when false, no event at all may follow the action.
  bool leave_sent;      // only a real separation sends a leave
  bool enters_on_undo;  // undoing the action shows the overlap was forgotten, not kept
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class DroppedOverlap : public ::testing::TestWithParam<DropCase> {};

// Runs in three stages: let an overlap be reported, end it by the row's action, then undo the
// action where that is possible. The last stage tells a forgotten overlap from one silently kept,
// since a kept one would give no second enter.
TEST_P(DroppedOverlap, OnlyARealSeparationSendsALeave) {
  const DropCase& c = GetParam();
  PhysicsWorld pw;
  BoxCollider& trigger = pw.box("trigger", {0, 0, 0}, {2, 2, 2});
  trigger.set_trigger(true);
  pw.log_on(trigger.object());
  SceneObject& body = pw.object("body", {0, 0, 0});
  auto& body_collider = body.add_component<SphereCollider>();
  auto& rigidbody = body.add_component<Rigidbody>();
  rigidbody.set_kinematic(true);
  pw.log_on(body);

  pw.tw.frames(3);
  // An assertion that ends the test, because without a reported overlap the later check for
  // silence would pass for the wrong reason.
  ASSERT_THAT(without_steps(pw.events), ElementsAre("trigger enter body", "body enter trigger"));
  pw.events.clear();

  // Stays empty for moving away and for the two destroy actions, and the test then ends after the
  // first check. The lambdas capture locals by reference, which is sound only because undo is
  // called within this same function.
  std::function<void()> undo;
  switch (c.action) {
    case Action::MoveAway:
      body.transform().set_position({5, 0, 0});
      break;
    case Action::DisableTrigger:
      trigger.set_enabled(false);
      undo = [&] { trigger.set_enabled(true); };
      break;
    case Action::DeactivateTrigger:
      trigger.object().set_active(false);
      undo = [&] { trigger.object().set_active(true); };
      break;
    case Action::DestroyTrigger:
      // There is no way back from this, so nothing further down may use `trigger` in this case;
      // the same goes for `body` under DestroyBody.
      pw.world().destroy(trigger.object());
      break;
    case Action::DisableBodyCollider:
      body_collider.set_enabled(false);
      undo = [&] { body_collider.set_enabled(true); };
      break;
    case Action::DeactivateBody:
      body.set_active(false);
      undo = [&] { body.set_active(true); };
      break;
    case Action::DestroyBody:
      pw.world().destroy(body);
      break;
    case Action::DisableRigidbody:
      // Both colliders stay enabled and in place; only the body that entitles the pair to events
      // is gone. That counts as a drop, not a separation.
      rigidbody.set_enabled(false);
      undo = [&] { rigidbody.set_enabled(true); };
      break;
    case Action::IgnorePair:
      pw.physics->ignore_collision(trigger, body_collider);
      // The third argument, false, lifts the ignoring again.
      undo = [&] { pw.physics->ignore_collision(trigger, body_collider, false); };
      break;
    case Action::MakeTriggerSolid:
      // The shapes still overlap, but as two solids, which get no trigger events.
      trigger.set_trigger(false);
      undo = [&] { trigger.set_trigger(true); };
      break;
  }
  pw.tw.frames(5);
  if (c.leave_sent) {
    EXPECT_THAT(without_steps(pw.events), ElementsAre("trigger exit body", "body exit trigger"));
  } else {
    EXPECT_THAT(pw.events, IsEmpty());
  }
  if (!undo) return;
  pw.events.clear();
  undo();
  pw.tw.frames(3);
  // The body has not moved since the first enter, so a new enter can only come from the overlap
  // having been dropped and found afresh.
  EXPECT_EQ(!pw.events.empty(), c.enters_on_undo);
  if (c.enters_on_undo) {
    EXPECT_THAT(without_steps(pw.events), ElementsAre("trigger enter body", "body enter trigger"));
  }
}

// Only MoveAway expects a leave. Rows without an undo return before enters_on_undo is read, so
// their false there is not tested.
INSTANTIATE_TEST_SUITE_P(
    Actions, DroppedOverlap,
    ::testing::Values(DropCase{"MoveAway", Action::MoveAway, true, false},
                      DropCase{"DisableTrigger", Action::DisableTrigger, false, true},
                      DropCase{"DeactivateTrigger", Action::DeactivateTrigger, false, true},
                      DropCase{"DestroyTrigger", Action::DestroyTrigger, false, false},
                      DropCase{"DisableBodyCollider", Action::DisableBodyCollider, false, true},
                      DropCase{"DeactivateBody", Action::DeactivateBody, false, true},
                      DropCase{"DestroyBody", Action::DestroyBody, false, false},
                      DropCase{"DisableRigidbody", Action::DisableRigidbody, false, true},
                      DropCase{"IgnorePair", Action::IgnorePair, false, true},
                      DropCase{"MakeTriggerSolid", Action::MakeTriggerSolid, false, true}),
    [](const auto& row) { return std::string(row.param.name); });

// A trigger disabled by a handler of the same step gets nothing more in that step.
class DisableOnEnter : public Component {
  GAME_COMPONENT(DisableOnEnter)

 public:
  // Must be set before the first enter arrives, as the handler uses it unchecked.
  Collider* target = nullptr;

 protected:
  // Runs in the middle of event delivery, so it changes a collider whose own events from the same
  // step are still waiting.
  void on_trigger_enter(Collider&) override { target->set_enabled(false); }
};

TEST(TriggerEvents, AHandlerThatDisablesATriggerStopsItsLaterEvents) {
  PhysicsWorld pw;
  BoxCollider& first = pw.box("first", {0, 0, 0}, {2, 2, 2});
  first.set_trigger(true);
  BoxCollider& second = pw.box("second", {0, 0, 0}, {2, 2, 2});
  second.set_trigger(true);
  pw.log_on(second.object());
  // "first" gets no log, so its own enter does not show up in the events; only "second" and the
  // body write there.
  first.object().add_component<DisableOnEnter>().target = &second;
  SceneObject& body = pw.object("body", {0, 0, 0});
  body.add_component<SphereCollider>();
  body.add_component<Rigidbody>().set_kinematic(true);
  pw.log_on(body);

  pw.tw.frames(6);
  // "first" is delivered before "second" (serial order); its handler turns "second" off.
  EXPECT_THAT(without_steps(pw.events), ElementsAre("body enter first"));
}

// ---------------------------------------------------------------- who takes part

struct PartCase {
  const char* name;
  std::function<void(PhysicsWorld&)> build;  // builds "a" and "b"; "a" is made first
  // Compared whole and in order, with step numbers removed; an empty list means that no event may
  // arrive.
  std::vector<std::string> expected;
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

class TriggerParticipants : public ::testing::TestWithParam<PartCase> {};

TEST_P(TriggerParticipants, NeedATriggerAndABody) {
  PhysicsWorld pw;
  GetParam().build(pw);
  // Logs go on after the build but before the first frame, so no early enter is lost. Child
  // objects are logged too; the clock is skipped because it only counts steps.
  for (SceneObject* o : pw.world().objects()) {
    if (o->name() != "clock") pw.log_on(*o);
  }
  pw.tw.frames(4);
  EXPECT_EQ(without_steps(pw.events), GetParam().expected);
}

// Gives an object a body that can take part in trigger events without falling out of the overlap.
void kinematic(SceneObject& o) { o.add_component<Rigidbody>().set_kinematic(true); }

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerParticipants,
    ::testing::Values(
        PartCase{"NoBodyNoEvents",
                 [](PhysicsWorld& pw) {
                   // The shapes overlap, but neither object has a body, and a trigger alone is not
                   // enough.
                   pw.box("a", {0, 0, 0}, {2, 2, 2}).set_trigger(true);
                   pw.sphere("b", {0, 0, 0}, 0.5f);
                 },
                 {}},
        PartCase{"TriggerOnABodyMeetsStaticGeometry",
                 [](PhysicsWorld& pw) {
                   BoxCollider& a = pw.box("a", {0, 0, 0}, {2, 2, 2});
                   a.set_trigger(true);
                   kinematic(a.object());
                   pw.sphere("b", {0, 0, 0}, 0.5f);
                 },
                 {"a enter b", "b enter a"}},
        PartCase{"TwoSolidsNoEvents",
                 [](PhysicsWorld& pw) {
                   pw.box("a", {0, 0, 0}, {2, 2, 2});
                   kinematic(pw.sphere("b", {0, 0, 0}, 0.5f).object());
                 },
                 {}},
        PartCase{"ChildColliderCountsWithItsOwnObject",
                 [](PhysicsWorld& pw) {
                   pw.box("a", {0, 0, 0}, {2, 2, 2}).set_trigger(true);
                   // The body's object is at y = 5, well above the trigger's top at y = 1, and has
                   // no collider. Only the child at the origin overlaps, and the events name the
                   // child rather than the body's object.
                   SceneObject& body = pw.object("b", {0, 5, 0});
                   kinematic(body);
                   SceneObject& child = pw.object("b-child", {0, 0, 0}, 0, &body);
                   child.add_component<SphereCollider>();
                 },
                 {"a enter b-child", "b-child enter a"}},
        PartCase{"PartsOfOneBodyNoEvents",
                 [](PhysicsWorld& pw) {
                   // The Rigidbody on "a" covers the child's collider too, so this trigger and
                   // this solid belong to one body and must not report each other.
                   SceneObject& body = pw.object("a", {0, 0, 0});
                   kinematic(body);
                   body.add_component<SphereCollider>();
                   SceneObject& child = pw.object("b", {0, 0, 0}, 0, &body);
                   child.add_component<BoxCollider>().set_trigger(true);
                 },
                 {}},
        PartCase{"TwoTriggersOneOnABody",
                 [](PhysicsWorld& pw) {
                   pw.box("a", {0, 0, 0}, {2, 2, 2}).set_trigger(true);
                   SphereCollider& b = pw.sphere("b", {0, 0, 0}, 0.5f);
                   b.set_trigger(true);
                   kinematic(b.object());
                 },
                 {"a enter b", "b enter a"}},
        PartCase{"IgnoredPairNoEvents",
                 [](PhysicsWorld& pw) {
                   BoxCollider& a = pw.box("a", {0, 0, 0}, {2, 2, 2});
                   a.set_trigger(true);
                   SphereCollider& b = pw.sphere("b", {0, 0, 0}, 0.5f);
                   kinematic(b.object());
                   // Set before the first step, so the overlap is never reported, unlike the
                   // IgnorePair row above, where it is dropped after its enter.
                   pw.physics->ignore_collision(a, b);
                 },
                 {}}),
    [](const auto& row) { return std::string(row.param.name); });

// Colliders remember their body between steps: one added to a body later, and one that gets a
// body later, must still count with it.
TEST(TriggerParticipants, BodiesFoundForCollidersAddedOrGivenABodyLater) {
  PhysicsWorld pw;
  BoxCollider& trigger = pw.box("trigger", {0, 0, 0}, {2, 2, 2});
  trigger.set_trigger(true);
  pw.log_on(trigger.object());
  SceneObject& body = pw.object("body", {0, 5, 0});
  kinematic(body);
  SceneObject& bare = pw.object("bare", {0, 5, 0});
  // These frames run before the new colliders exist, so that what follows tests changes to a world
  // already stepping, not its first setup.
  pw.tw.frames(2);
  SceneObject& added = pw.object("added", {0.5f, 0, 0}, 0, &body);
  added.add_component<SphereCollider>();
  SceneObject& given = pw.object("given", {-0.5f, 0, 0}, 0, &bare);
  given.add_component<SphereCollider>();
  pw.tw.frames(2);
  // "given" overlaps the trigger as well, from x = -0.5, but has no body above it yet, so only
  // "added" is reported. Only the trigger is logged, hence one line for each pair.
  EXPECT_EQ(without_steps(pw.events), std::vector<std::string>{"trigger enter added"});
  // The body goes on the parent, while the collider on the child is neither touched nor moved; its
  // remembered lack of a body has to be renewed all the same.
  kinematic(bare);
  pw.tw.frames(2);
  // The events were not cleared, so this also shows that "added" is not reported twice. The outer
  // parentheses keep the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(without_steps(pw.events), (std::vector<std::string>{"trigger enter added", "trigger enter given"}));
}

// ---------------------------------------------------------------- order

TEST(TriggerEvents, LeavesThenEntersInSerialOrderTriggerSideFirst) {
  PhysicsWorld pw;
  // t1 and t2 overlap each other too, but neither has a body, so no events pass between them.
  pw.box("t1", {0, 0, 0}, {2, 2, 2}).set_trigger(true);
  pw.box("t2", {0, 0, 0}, {2, 2, 2}).set_trigger(true);
  pw.box("t3", {5, 0, 0}, {2, 2, 2}).set_trigger(true);
  SceneObject& body = pw.object("b", {0, 0, 0});
  body.add_component<SphereCollider>();
  kinematic(body);
  for (SceneObject* o : pw.world().objects()) {
    if (o->name() != "clock") pw.log_on(*o);
  }
  pw.tw.frames(3);
  EXPECT_THAT(without_steps(pw.events), ElementsAre("t1 enter b", "b enter t1", "t2 enter b", "b enter t2"));
  pw.events.clear();
  // One jump takes the body out of t1 and t2 and into t3, which spans x from 4 to 6, so leaves and
  // enters fall due together and their order can be seen.
  body.transform().set_position({5, 0, 0});
  pw.tw.frames(3);
  EXPECT_THAT(without_steps(pw.events), ElementsAre("t1 exit b", "b exit t1", "t2 exit b", "b exit t2",
                                                    "t3 enter b", "b enter t3"));
}

}  // namespace
}  // namespace physics_test
