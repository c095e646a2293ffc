// The lifecycle driver, destruction, handles, slots, messages, event lists and copies.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/event_list.h"
#include "engine/core/instance_slot.h"
#include "engine/core/instantiate.h"
#include "engine/core/message.h"
#include "engine/core/type_registry.h"
#include "engine/math/quat.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Drives a small test world and checks the order in which component hooks, messages, events and
// copies happen. Most tests add Hooks components, which write "tag:event" lines through g_trace,
// and compare that list or its end with the expected one. The fixture registers the component
// types once per process and points g_trace at its own vector for one test at a time. Tests clear
// the trace after set-up when only later steps matter. Others look at handles, look-ups,
// transforms or the log instead.
std::vector<std::string>* g_trace = nullptr;  // the current test's trace

// Records each lifecycle hook and received call as one trace line, so a test can check the order
// across several components. It also holds one field of each reference kind, for the copy test.
class Hooks : public Component {
  GAME_COMPONENT(WorldTestHooks)

 public:
  // The default shows up in create and enable lines of components added by hand, since
  // add_component runs both hooks before the caller can change the tag.
  std::string tag = "h";
  Ref<SceneObject> other;
  Ref<Component> peer;
  EventList OnPoke;
  int pokes = 0;
  std::string last_user;

  static void describe(TypeInfo<Hooks>& t) {
    // Fields are listed by name for code that works from the type description. The counters pokes
    // and last_user are left out, so they are not part of it.
    t.field("tag", &Hooks::tag).field("other", &Hooks::other).field("peer", &Hooks::peer).field("OnPoke", &Hooks::OnPoke);
    // These strings are the names that messages and event entries use to reach the methods;
    // renaming one here means changing the tests that send it.
    t.op("Poke", &Hooks::Poke).op("PickUpItem", &Hooks::PickUpItem).op("Damage", &Hooks::Damage);
  }
  void Poke() {
    ++pokes;
    add("poke");
  }
  // An empty handle is a valid argument: it is what arrives when the message carries none, and it
  // is recorded as "none".
  void PickUpItem(Ref<SceneObject> user) { last_user = user ? user->name() : "none"; }
  // Cast to int so that 7.0f is written as "damage 7" and not "damage 7.000000".
  void Damage(float amount) { add("damage " + std::to_string(int(amount))); }
  void add(const std::string& what) {
    // With no test running g_trace is null and the line is dropped.
    if (g_trace) g_trace->push_back(tag + ":" + what);
  }

 protected:
  void on_create() override { add("create"); }
  void on_enable() override { add("enable"); }
  void on_start() override { add("start"); }
  void on_frame() override { add("frame"); }
  void on_disable() override { add("disable"); }
  void on_destroy() override { add("destroy"); }
};

// A second type that answers to "Poke", so a message can be seen to reach receivers of different
// types on one object.
class Plain : public Component {
  GAME_COMPONENT(WorldTestPlain)

 public:
  static void describe(TypeInfo<Plain>& t) { t.op("Poke", &Plain::Poke); }
  void Poke() {
    if (g_trace) g_trace->push_back("plain:poke");
  }
};

// Adds a new component during its frame work.
class Spawner : public Component {
  GAME_COMPONENT(WorldTestSpawner)

 public:
  static void describe(TypeInfo<Spawner>&) {}
  bool done = false;

 protected:
  void on_frame() override {
    // Without this guard every later frame would add another Hooks and the expected trace would
    // keep growing.
    if (done) return;
    done = true;
    Hooks& h = object().add_component<Hooks>();
    h.tag = "new";
    h.add("added");
  }
};

void register_types() {
  // The fixture is built anew for each test while the registry is one instance for the process, so
  // only the first call may add the types.
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::instance().add<Hooks>();
  TypeRegistry::instance().add<Plain>();
  TypeRegistry::instance().add<Spawner>();
}

class WorldTest : public ::testing::Test {
 protected:
  WorldTest() {
    register_types();
    g_trace = &trace;
  }
  // The destructor body runs before the members are destroyed, so hooks that fire while the world
  // is torn down find a null trace and write nothing.
  ~WorldTest() override { g_trace = nullptr; }
  std::vector<std::string> trace;
  testing_support::TestWorld tw;
};

}  // namespace

TEST_F(WorldTest, HooksRunCreateEnableStartOnceThenFrames) {
  SceneObject& o = tw.make("o");
  o.add_component<Hooks>();
  // Two frames are needed to tell once from always: start appears before the first frame line
  // only.
  tw.frames(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"h:create", "h:enable", "h:start", "h:frame", "h:frame"}));
}

TEST_F(WorldTest, DeactivationDisablesAndReactivationEnablesAgainWithoutASecondStart) {
  SceneObject& parent = tw.make("parent");
  SceneObject& child = tw.make("child", &parent);
  child.add_component<Hooks>();
  tw.frame();
  // Drops the create, enable, start and frame lines of the set-up, leaving only what the
  // activation changes cause.
  trace.clear();
  parent.set_active(false);
  parent.set_active(false);  // the value it already has: nothing fires
  // A frame while the parent is off must add nothing, so no frame line stands between disable and
  // enable.
  tw.frame();
  parent.set_active(true);
  tw.frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"h:disable", "h:enable", "h:frame"}));
  // The child went quiet through its parent alone; its own flag was never written.
  EXPECT_TRUE(child.active_self());
}

TEST_F(WorldTest, AnInactiveObjectIsCreatedWhenFirstActivated) {
  SceneObject& o = tw.make("o");
  o.set_active(false);
  o.add_component<Hooks>();
  // Even a full frame does not create a component whose object has been inactive since before the
  // add.
  tw.frame();
  EXPECT_TRUE(trace.empty());
  o.set_active(true);
  // Both hooks run inside set_active itself, as no frame has been stepped since the check above.
  EXPECT_EQ(trace, (std::vector<std::string>{"h:create", "h:enable"}));
}

TEST_F(WorldTest, AComponentAddedDuringFrameWorkGetsItsFirstFrameNextFrame) {
  SceneObject& o = tw.make("o");
  o.add_component<Spawner>();
  tw.frame();
  // Created and enabled inside the adding call (before the caller set its tag).
  EXPECT_EQ(trace, (std::vector<std::string>{"h:create", "h:enable", "new:added"}));
  tw.frame();
  EXPECT_EQ(trace.back(), "new:frame");
  // Start comes directly before the first frame line, both in the second frame, and already under
  // the tag set by the spawner.
  EXPECT_EQ(trace[trace.size() - 2], "new:start");
}

TEST_F(WorldTest, DestructionHappensAtTheEndOfTheFrameAndIsIdempotent) {
  SceneObject& o = tw.make("o");
  SceneObject& child = tw.make("child", &o);
  Hooks& h = o.add_component<Hooks>();
  Ref<SceneObject> ref(o), child_ref(child);
  Ref<Hooks> hooks(h);
  tw.frame();
  trace.clear();
  tw->destroy(o);
  // The second call must not queue the object again; otherwise disable and destroy would appear
  // twice below.
  tw->destroy(o);
  EXPECT_TRUE(ref);  // still readable until the end of the frame
  EXPECT_EQ(ref->name(), "o");
  EXPECT_EQ(tw->find("o"), nullptr);  // but no longer found
  tw.frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"h:disable", "h:destroy"}));  // no frame work while pending
  EXPECT_FALSE(ref);
  // The child was never destroyed by name: it goes with its parent, as does the component.
  EXPECT_FALSE(child_ref);
  EXPECT_FALSE(hooks);
}

TEST_F(WorldTest, LookUpByNameFollowsEveryChangeBetweenLookUps) {
  // Each look-up is asked twice in a row and after every kind of change, so that an answer
  // remembered from an earlier look-up can never stand for a world that changed since.
  EXPECT_EQ(tw->find("m"), nullptr);
  EXPECT_EQ(tw->find("m"), nullptr);
  SceneObject& later = tw.make("m");  // made after a look-up that found nothing
  EXPECT_EQ(tw->find("m"), &later);
  SceneObject& other = tw.make("x");
  other.set_name("m");  // renamed into the name: the earlier-made one still wins
  EXPECT_EQ(tw->find("m"), &later);
  later.set_active(false);
  EXPECT_EQ(tw->find("m"), &other);
  later.set_active(true);  // back in, and earlier in creation order
  EXPECT_EQ(tw->find("m"), &later);
  later.set_name("gone");
  EXPECT_EQ(tw->find("m"), &other);
  // One rename has to update both names: "m" passes to the next candidate and "gone" starts to
  // answer.
  EXPECT_EQ(tw->find("gone"), &later);
  SceneObject& parent = tw.make("p");
  later.transform().set_parent(&parent.transform(), false);
  parent.set_active(false);  // inactive through its parent
  EXPECT_EQ(tw->find("gone"), nullptr);
  parent.set_active(true);
  EXPECT_EQ(tw->find("gone"), &later);
  // After the rename above this was the last object called "m", so the look-up has nothing to fall
  // back on.
  tw->destroy(other);  // pending: no longer found, though still readable
  EXPECT_EQ(tw->find("m"), nullptr);
  tw.frame();
  EXPECT_EQ(tw->find("m"), nullptr);
  SceneObject& again = tw.make("m");  // made after a removal
  EXPECT_EQ(tw->find("m"), &again);
}

TEST_F(WorldTest, ComponentLookUpsFollowAddsDestructionsAndRemovals) {
  SceneObject& o = tw.make("o");
  EXPECT_EQ(o.get_component<Hooks>(), nullptr);  // asked before there is one
  Hooks& first = o.add_component<Hooks>();
  EXPECT_EQ(o.get_component<Hooks>(), &first);
  EXPECT_EQ(o.get_component<Component>(), &o.transform());  // a base type finds the first in order
  Hooks& second = o.add_component<Hooks>();
  EXPECT_EQ(o.get_component<Hooks>(), &first);
  // Destroys a single component; the object and its second Hooks stay.
  tw->destroy(first);
  EXPECT_EQ(o.get_component<Hooks>(), &second);  // on its way out: skipped at once
  tw.frame();
  EXPECT_EQ(o.get_component<Hooks>(), &second);
  tw->destroy(second);
  tw.frame();
  EXPECT_EQ(o.get_component<Hooks>(), nullptr);
  // Asked before a Plain exists, so a remembered miss would show up as a failure after the add
  // below.
  EXPECT_EQ(o.get_component<Plain>(), nullptr);
  Plain& plain = o.add_component<Plain>();
  EXPECT_EQ(o.get_component<Plain>(), &plain);
}

TEST_F(WorldTest, DestroyingATransformIsRefused) {
  SceneObject& o = tw.make("o");
  tw->destroy(o.transform());
  tw.frame();
  // The name is read after the frame in which a destruction would have been carried out, so the
  // object as a whole survived too.
  EXPECT_EQ(o.name(), "o");
  EXPECT_TRUE(tw.log.contains_substring("Destroying the transform of 'o' is not allowed"));
}

TEST_F(WorldTest, SettingAPlacementToWhatItIsIsNoMove) {
  SceneObject& o = tw.make("o");
  Transform& t = o.transform();
  // Asked for before the first move, as the test goes on to compare how many moves the world has
  // noted.
  t.watch_moves();
  t.set_local_position({1, 2, 3});
  t.set_local_rotation(euler(0, 30, 0));
  t.set_local_scale({2, 2, 2});
  // Taken after the three real changes, so the repeated setters below must leave both numbers
  // exactly as they are.
  const uint64_t epoch = t.changed_epoch();
  const size_t notes = tw->noted_moves().size();

  t.set_local_position({1, 2, 3});
  t.set_local_rotation(euler(0, 30, 0));
  t.set_local_scale({2, 2, 2});
  // Goes through the world-space setter: reading the position and writing it back must give the
  // same local bits.
  t.set_position(t.position());
  EXPECT_EQ(t.changed_epoch(), epoch);
  EXPECT_EQ(tw->noted_moves().size(), notes);

  // Bit for bit: a zero changing its sign is a change.
  t.set_local_position({0, 0, 0});
  const uint64_t at_zero = t.changed_epoch();
  // With == the two zeros compare equal, so a plain value comparison would miss this change.
  t.set_local_position({-0.0f, 0, 0});
  EXPECT_GT(t.changed_epoch(), at_zero);
  EXPECT_TRUE(std::signbit(t.local_position().x));
  // Two notes since the baseline: the move from (1, 2, 3) to zero, and the change of sign.
  EXPECT_EQ(tw->noted_moves().size(), notes + 2);
}

TEST_F(WorldTest, FrameTimeIsCappedAndPhysicsStepsAtItsFixedRate) {
  struct Stepper : Component {
    std::string_view type_name() const override { return "Stepper"; }
    int steps = 0;
    void on_physics_step() override { ++steps; }
  };
  SceneObject& o = tw.make("o");
  Stepper& s = o.add_component<Stepper>();
  tw->step(1.0f);  // capped to a third of a second
  EXPECT_NEAR(tw->time().time, 1.0 / 3.0, 1e-6);
  // Sixteen steps take 0.32 s; the 0.0133 s left over is shorter than a step, so there is no
  // seventeenth.
  EXPECT_EQ(s.steps, 16);  // 0.333 s / 0.02 s
  tw->time().time_scale = 0.5f;
  tw->step(0.1f);
  // The 0.1 s step is under the cap and is halved by the time scale, adding 0.05 s.
  EXPECT_NEAR(tw->time().time, 1.0 / 3.0 + 0.05, 1e-6);
}

TEST_F(WorldTest, HandlesAndSlotsCountADestroyedTargetAsEmpty) {
  static InstanceSlot<Hooks> slot;
  SceneObject& a = tw.make("a");
  SceneObject& b = tw.make("b");
  Hooks& ha = a.add_component<Hooks>();
  Hooks& hb = b.add_component<Hooks>();
  EXPECT_TRUE(slot.claim_if_empty(&ha));
  // A live holder keeps the slot, and the refused claim changes nothing, as the later get still
  // returns the first one.
  EXPECT_FALSE(slot.claim_if_empty(&hb));
  Ref<Component> as_component(ha);
  EXPECT_EQ(ref_cast<Hooks>(as_component).get(), &ha);
  // A cast to a type the target does not have gives an empty handle rather than a wrongly typed
  // pointer.
  EXPECT_EQ(ref_cast<Plain>(as_component).get(), nullptr);
  tw->destroy(a);
  EXPECT_EQ(slot.get(), &ha);  // until the end of the frame
  tw.frame();
  EXPECT_EQ(slot.get(), nullptr);
  EXPECT_FALSE(as_component);
  // The same claim that was refused above now succeeds, because the holder is gone.
  EXPECT_TRUE(slot.claim_if_empty(&hb));
}

TEST_F(WorldTest, MessagesReachEveryReceiverWithOrWithoutTheArgument) {
  SceneObject& o = tw.make("o");
  SceneObject& user = tw.make("Player");
  Hooks& h = o.add_component<Hooks>();
  o.add_component<Plain>();
  h.set_enabled(false);  // disabled receivers still get messages
  trace.clear();
  // The result counts the components reached: one Hooks and one Plain.
  EXPECT_EQ(send_message(o, "Poke"), 2);
  EXPECT_EQ(trace, (std::vector<std::string>{"h:poke", "plain:poke"}));
  send_message(o, "PickUpItem", Ref<SceneObject>(user));
  EXPECT_EQ(h.last_user, "Player");
  // The receiver is still called without an argument, with an empty handle that overwrites
  // "Player".
  send_message(o, "PickUpItem");
  EXPECT_EQ(h.last_user, "none");
  send_message(o, "Damage", int32_t(7));  // a whole number feeds a float receiver
  EXPECT_EQ(trace.back(), "h:damage 7");
  // Text cannot become a float, so the mismatch is logged with the message name, the component
  // type and the object.
  send_message(o, "Damage", std::string("lots"));
  EXPECT_TRUE(tw.log.contains_substring("Message 'Damage' to WorldTestHooks on 'o' carries text"));
  EXPECT_EQ(send_message(o, "Nothing"), 0);
  // Must be checked before the send below, which puts exactly this text in the log.
  EXPECT_FALSE(tw.log.contains_substring("has no receiver"));
  send_message(o, "Nothing", {}, Receiver::Required);
  EXPECT_TRUE(tw.log.contains("Message 'Nothing' sent to 'o' has no receiver"));
}

TEST_F(WorldTest, EventListsSkipGoneTargetsAndMayReinvokeThemselves) {
  SceneObject& a = tw.make("a");
  SceneObject& b = tw.make("b");
  Hooks& ha = a.add_component<Hooks>();
  Hooks& hb = b.add_component<Hooks>();
  EventList list;
  list.entries.push_back({nullptr, Ref<Component>(ha), "Poke", {}});
  list.entries.push_back({nullptr, Ref<Component>(hb), "Poke", {}});
  // An entry names either a component or, as here, an object; this one switches the object off on
  // every pass.
  list.entries.push_back({Ref<SceneObject>(b), nullptr, "SetActive", false});
  int depth = 0;
  // The first pass invokes the list once more from inside itself and the depth check stops it
  // there, so the entries run twice in all. The second poke reaches its component while the object
  // is already inactive.
  list.add_listener([&] {
    if (++depth < 2) list.invoke();
  });
  list.invoke();
  EXPECT_EQ(ha.pokes, 2);
  EXPECT_FALSE(b.active_self());
  tw->destroy(a);
  tw.frame();
  b.set_active(true);
  list.invoke();  // the destroyed target is skipped silently
  // Two pokes from the nested passes and one from this call; depth is past the limit by now, so
  // the listener does not invoke again.
  EXPECT_EQ(hb.pokes, 3);
  EXPECT_EQ(tw.log.count_level(LogLevel::Error), 0);
}

TEST_F(WorldTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
  SceneObject& outside = tw.make("outside");
  SceneObject& root = tw.make("root");
  SceneObject& eye = tw.make("eye", &root);
  Hooks& h = root.add_component<Hooks>();
  Hooks& he = eye.add_component<Hooks>();
  h.tag = "orig";
  // Two references point inside the tree and must move to the copy; the one to "outside" has no
  // counterpart there and must stay.
  h.other = &eye;
  h.peer = &he;
  he.other = &outside;
  h.OnPoke.entries.push_back({nullptr, Ref<Component>(he), "Poke", {}});
  root.transform().set_position({1, 2, 3});
  tw.frame();
  tw->destroy(root);  // copying an object marked for destruction works
  trace.clear();
  SceneObject& copy = instantiate(root, {.position = Vec3(5, 0, 0), .rotation = std::nullopt, .parent = nullptr});
  // The tag is already "orig" when create runs, so fields are copied before any hook fires. The
  // root's hooks come before the child's.
  EXPECT_EQ(trace, (std::vector<std::string>{"orig:create", "orig:enable", "h:create", "h:enable"}));
  Hooks* ch = copy.get_component<Hooks>();
  ASSERT_TRUE(ch);
  ASSERT_EQ(copy.transform().child_count(), 1);
  SceneObject& copy_eye = copy.transform().child(0)->object();
  EXPECT_EQ(ch->other.get(), &copy_eye);
  EXPECT_EQ(ch->peer.get(), copy_eye.get_component<Hooks>());
  EXPECT_EQ(copy_eye.get_component<Hooks>()->other.get(), &outside);  // outside the tree: kept
  EXPECT_EQ(ch->OnPoke.entries[0].component.get(), copy_eye.get_component<Hooks>());
  // The given position replaces the source's x of 1.
  EXPECT_NEAR(copy.transform().position().x, 5, 1e-6);
  tw.frame();
  // This frame also carries out the source's destruction; the copy does not inherit the mark and
  // gets its start.
  EXPECT_TRUE(ch->started());
}
