// The semantics of timed routines, one row per rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <coroutine>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/scheduler.h"
#include "engine/core/transform.h"
#include "engine/math/quat.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Records what routines did and in which frame: a line is "f", the frame number at the time of the
// call, ":" and the text, as in f4:w<. world must be set before the first add.
struct Trace {
  World* world = nullptr;
  std::vector<std::string> lines;
  void add(const std::string& s) { lines.push_back("f" + std::to_string(world->time().frame) + ":" + s); }
};

// Routines for the rows to start. Calling one runs none of its body; start_routine runs it to its
// first wait, so a refused start leaves no trace line.
class Probe : public Component {
  GAME_COMPONENT(Probe)

 public:
  Trace* trace = nullptr;
  RoutineHandle child;

  // Tags are taken by value: the string lives in the coroutine's frame across the wait, where a
  // reference to the caller's temporary would dangle.
  Routine Wait(float seconds, std::string tag) {
    trace->add(tag + ">");
    co_await wait_seconds(seconds);
    trace->add(tag + "<");
  }
  // Leaves n + 1 lines in consecutive frames: Frames(2, "n") started in frame 0 gives n0, then n1
  // in frame 1 and nend in frame 2.
  Routine Frames(int n, std::string tag) {
    for (int i = 0; i < n; ++i) {
      trace->add(tag + std::to_string(i));
      co_await next_frame();
    }
    trace->add(tag + "end");
  }
  Routine Parent(float child_seconds) {
    trace->add("parent>");
    child = start_routine(Wait(child_seconds, "child"), "Child");
    co_await child;
    trace->add("parent<");
  }
  Routine StopChildAfter(float seconds) {
    co_await wait_seconds(seconds);
    trace->add("stopper");
    stop_routine(child);
  }
  // Stops itself from within its own body: the call returns and the step runs on to the co_await,
  // so self-resumed is the line that must not appear.
  Routine SelfStop() {
    trace->add("self>");
    stop_all_routines();
    trace->add("self-continues");
    co_await next_frame();
    trace->add("self-resumed");
  }
  // The step holds its own copy of tag and is registered before the wait. Ten seconds are far
  // longer than a row runs, so the routine is cut off while it waits.
  Routine WithClosing(std::string tag) {
    std::function<void()> closing = [this, tag] { trace->add(tag + "-closed"); };
    closing_step(std::move(closing));
    co_await wait_seconds(10);
    trace->add(tag + "-end");
  }
  Signal a, b;
  // Parks three times, writing its count before each: p0 at the start, p1 after the first wake, p2
  // after the second. A third wake ends the loop without a line.
  Routine Parked(std::string tag, Signal* first, Signal* second = nullptr) {
    for (int i = 0; i < 3; ++i) {
      trace->add(tag + std::to_string(i));
      if (second) {
        co_await park_until(*first, *second);
      } else {
        co_await park_until(*first);
      }
    }
  }
  // Looks at the frame number once per frame, so that the raise can come from inside a pass, at
  // this routine's place in the start order.
  Routine RaiseIn(uint64_t frame, Signal* s) {
    while (world().time().frame < frame) co_await next_frame();
    trace->add("raise");
    s->raise();
  }
  Routine ClosingThatEnds() {
    std::function<void()> closing = [this] { trace->add("closed"); };
    closing_step(std::move(closing));
    co_await next_frame();
    trace->add("ended");
  }
};

// One world per row, with frames of 0.1 s of game time counted from frame 0, and one object
// carrying a Probe. After tw.frames(3) the clock stands at frame 3 and 0.3 s.
struct Fixture {
  testing_support::TestWorld tw{0.1f};
  Trace trace;
  SceneObject* obj = nullptr;
  Probe* p = nullptr;
  Fixture() {
    trace.world = &tw.world();
    obj = &tw.make("probe");
    p = &obj->add_component<Probe>();
    p->trace = &trace;
  }
};

// The whole trace must equal expected, so a line too many fails a row as much as a missing one;
// frames run after the last expected line show that nothing resumes later.
struct Row {
  const char* rule;
  std::function<void(Fixture&)> run;
  std::vector<std::string> expected;
};

std::vector<Row> rows() {
  return {
      {"a start runs the body up to its first wait before returning",
       [](Fixture& f) {
         f.p->start_routine(f.p->Wait(1, "w"), "Wait");
         f.trace.add("after-start");
       },
       {"f0:w>", "f0:after-start"}},
      {"a wait of seconds ends on the first frame whose game time is at or past its end",
       [](Fixture& f) {
         f.tw.frame();
         // Started at 0.1 s, the wait is due at 0.35 s: frame 3 stands at 0.3 s, too early, and
         // frame 4 at 0.4 s resumes it.
         f.p->start_routine(f.p->Wait(0.25f, "w"), "Wait");
         f.tw.frames(4);
       },
       {"f1:w>", "f4:w<"}},
      {"a wait of zero seconds ends on the next frame",
       [](Fixture& f) {
         f.p->start_routine(f.p->Wait(0, "w"), "Wait");
         f.tw.frames(2);
       },
       {"f0:w>", "f1:w<"}},
      {"a negative wait lasts one frame",
       [](Fixture& f) {
         f.p->start_routine(f.p->Wait(-1, "w"), "Wait");
         f.tw.frames(2);
       },
       {"f0:w>", "f1:w<"}},
      {"next_frame resumes once per frame",
       [](Fixture& f) {
         f.p->start_routine(f.p->Frames(2, "n"), "Frames");
         f.tw.frames(3);
       },
       {"f0:n0", "f1:n1", "f2:nend"}},
      {"a routine waiting for a nested one resumes in the frame the nested one ends",
       [](Fixture& f) {
         // The child's 0.2 s are up in frame 2, and the parent, though started before it, gets
         // that same frame rather than the next.
         f.p->start_routine(f.p->Parent(0.2f), "Parent");
         f.tw.frames(3);
       },
       {"f0:parent>", "f0:child>", "f2:child<", "f2:parent<"}},
      {"a waiter whose nested routine is stopped on its own resumes",
       [](Fixture& f) {
         f.p->start_routine(f.p->Parent(5), "Parent");
         f.tw.frame();
         f.p->stop_routine(f.p->child);
         f.tw.frame();
       },
       {"f0:parent>", "f0:child>", "f2:parent<"}},
      {"a waiter whose nested routine is stopped later in the same pass resumes in that frame",
       [](Fixture& f) {
         f.p->start_routine(f.p->Parent(5), "Parent");
         // The stopper comes after the parent in start order, yet the parent resumes in frame 1
         // itself. A raised signal differs: a parked routine whose turn has passed waits for the
         // next frame.
         f.p->start_routine(f.p->StopChildAfter(0.1f), "Stopper");
         f.tw.frames(2);
       },
       {"f0:parent>", "f0:child>", "f1:stopper", "f1:parent<"}},
      {"stop-all stops both the waiter and the nested routine: neither resumes",
       [](Fixture& f) {
         f.p->start_routine(f.p->Parent(0.2f), "Parent");
         f.tw.frame();
         // Stopping the child alone would wake the parent, as in the rows above; here the parent
         // is stopped as well, so five more frames leave no line.
         f.p->stop_all_routines();
         f.tw.frames(5);
       },
       {"f0:parent>", "f0:child>"}},
      {"stop by handle ends that routine only",
       [](Fixture& f) {
         RoutineHandle a = f.p->start_routine(f.p->Frames(3, "a"), "A");
         f.p->start_routine(f.p->Frames(1, "b"), "B");
         f.p->stop_routine(a);
         f.tw.frames(2);
       },
       {"f0:a0", "f0:b0", "f1:bend"}},
      {"stop by name ends every routine of that name on the component",
       [](Fixture& f) {
         f.p->start_routine(f.p->Frames(3, "a"), "Named");
         f.p->start_routine(f.p->Frames(3, "b"), "Named");
         f.p->start_routine(f.p->Frames(1, "c"), "Other");
         f.p->stop_routines_named("Named");
         f.tw.frames(2);
       },
       {"f0:a0", "f0:b0", "f0:c0", "f1:cend"}},
      {"stop-all ends every routine of the component",
       [](Fixture& f) {
         f.p->start_routine(f.p->Frames(3, "a"), "A");
         f.p->start_routine(f.p->Frames(3, "b"), "B");
         f.p->stop_all_routines();
         f.tw.frames(2);
       },
       {"f0:a0", "f0:b0"}},
      {"a routine that stops itself finishes its current step, then is never resumed",
       [](Fixture& f) {
         f.p->start_routine(f.p->SelfStop(), "SelfStop");
         f.tw.frames(3);
       },
       {"f0:self>", "f0:self-continues"}},
      {"disabling the component ends its routines",
       [](Fixture& f) {
         f.p->start_routine(f.p->Frames(3, "a"), "A");
         f.tw.frame();
         // Switched off and on again before the next frame: the component is enabled when the pass
         // comes, so the missing a2 shows that the routine was ended, not paused.
         f.p->set_enabled(false);
         f.p->set_enabled(true);
         f.tw.frames(3);
       },
       {"f0:a0", "f1:a1"}},
      {"deactivating an ancestor ends the routines below it",
       [](Fixture& f) {
         SceneObject& parent = f.tw.make("parent");
         f.obj->transform().set_parent(&parent.transform());
         f.p->start_routine(f.p->Frames(3, "a"), "A");
         parent.set_active(false);
         parent.set_active(true);
         f.tw.frames(3);
       },
       {"f0:a0"}},
      {"destroying the object ends its routines at once",
       [](Fixture& f) {
         f.p->start_routine(f.p->Frames(3, "a"), "A");
         f.tw->destroy(*f.obj);
         f.tw.frames(2);
       },
       {"f0:a0"}},
      {"unloading the scene ends its routines",
       [](Fixture& f) {
         f.p->start_routine(f.p->Frames(3, "a"), "A");
         f.tw->unload_scene_objects();
         f.tw.frames(2);
       },
       {"f0:a0"}},
      {"closing steps run when a routine is cut off by stop, disable or deactivation",
       [](Fixture& f) {
         f.p->start_routine(f.p->WithClosing("stop"), "S");
         f.p->stop_routines_named("S");
         f.p->start_routine(f.p->WithClosing("disable"), "D");
         f.p->set_enabled(false);
         f.p->set_enabled(true);
         f.p->start_routine(f.p->WithClosing("deactivate"), "A");
         f.obj->set_active(false);
       },
       {"f0:stop-closed", "f0:disable-closed", "f0:deactivate-closed"}},
      {"closing steps do not run on destroy or unload, nor when the routine ends by itself",
       [](Fixture& f) {
         // Ends by itself in frame 1, before the second routine starts, so each half shows its own
         // silence: neither closed nor destroy-closed may appear.
         f.p->start_routine(f.p->ClosingThatEnds(), "E");
         f.tw.frame();
         f.p->start_routine(f.p->WithClosing("destroy"), "X");
         f.tw->destroy(*f.obj);
         f.tw.frame();
       },
       {"f1:ended"}},
      {"a start on an inactive object is refused",
       [](Fixture& f) {
         f.obj->set_active(false);
         RoutineHandle h = f.p->start_routine(f.p->Frames(1, "a"), "A");
         if (!h.valid()) f.trace.add("refused");
         f.tw.frame();
       },
       {"f0:refused"}},
      {"a start on an object marked for destruction is refused",
       [](Fixture& f) {
         f.tw->destroy(*f.obj);
         RoutineHandle h = f.p->start_routine(f.p->Frames(1, "a"), "A");
         if (!h.valid()) f.trace.add("refused");
       },
       {"f0:refused"}},
      {"a parked routine rests until a signal it parks on is raised, whichever of two",
       [](Fixture& f) {
         f.p->start_routine(f.p->Parked("p", &f.p->a, &f.p->b), "P");
         f.tw.frames(3);
         f.p->a.raise();
         f.tw.frame();
         f.p->b.raise();
         f.p->b.raise();  // one resume however many raises
         f.tw.frames(2);
       },
       {"f0:p0", "f4:p1", "f5:p2"}},
      {"raised during a pass, a parked routine resumes in that frame if its turn is to come, else next",
       [](Fixture& f) {
         f.p->start_routine(f.p->Parked("early", &f.p->a), "Early");
         f.p->start_routine(f.p->RaiseIn(2, &f.p->a), "Raise");
         // Start order decides: when the raise comes in frame 2, this routine's turn is still
         // ahead and it resumes at once, while the early one's has passed and it waits for frame
         // 3.
         f.p->start_routine(f.p->Parked("late", &f.p->a), "Late");
         f.tw.frames(4);
       },
       {"f0:early0", "f0:late0", "f2:raise", "f2:late1", "f3:early1"}},
      {"a raise wakes no routine that was stopped, and a copied signal has nobody parked on it",
       [](Fixture& f) {
         RoutineHandle h = f.p->start_routine(f.p->Parked("stopped", &f.p->a), "S");
         f.p->start_routine(f.p->Parked("copied", &f.p->b), "C");
         f.p->stop_routine(h);
         f.p->a.raise();
         Signal copy = f.p->b;
         copy.raise();
         f.tw.frames(2);
       },
       {"f0:stopped0", "f0:copied0"}},
      {"a transform's signal is raised by its own moves, not by writes of what it has nor its parent's",
       [](Fixture& f) {
         SceneObject& parent = f.tw.make("parent");
         Transform& t = f.obj->transform();
         // The parent is set before the routine parks, so this change to the transform cannot be
         // what wakes it.
         t.set_parent(&parent.transform());
         f.p->start_routine(f.p->Parked("m", &t.changes()), "M");
         t.set_local_position(t.local_position());
         parent.transform().set_position({1, 2, 3});
         f.tw.frames(2);
         t.set_local_rotation(euler(0, 30, 0));
         f.tw.frame();
       },
       {"f0:m0", "f3:m1"}},
      {"routines resume in start order within a frame",
       [](Fixture& f) {
         f.p->start_routine(f.p->Wait(0.1f, "first"), "1");
         f.p->start_routine(f.p->Wait(0.1f, "second"), "2");
         f.p->start_routine(f.p->Wait(0.1f, "third"), "3");
         f.tw.frame();
       },
       {"f0:first>", "f0:second>", "f0:third>", "f1:first<", "f1:second<", "f1:third<"}},
  };
}

}  // namespace

TEST(Routines, EachRuleOfTheScheduler) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.rule);
    // A fresh fixture for each row makes its frame numbers start at f0 and leaves no routine over
    // from the row before.
    Fixture f;
    row.run(f);
    EXPECT_EQ(f.trace.lines, row.expected);
  }
}

// A frame that must hold this across its wait is at least this large.
Routine HoldsABuffer(std::vector<int>* out) {
  std::array<int, 100> buffer{};
  // Written before the wait and read after it, so the buffer has to live in the coroutine frame
  // and not on the stack.
  buffer[99] = 7;
  co_await std::suspend_always{};  // no scheduler: the test resumes it by hand
  out->push_back(buffer[99]);
}

TEST(Routines, FramesTellTheirSizeAndRunAndFreeAsBefore) {
  std::vector<int> out;
  Routine routine = HoldsABuffer(&out);
  // release() hands the frame to the test, which must therefore destroy it itself.
  Routine::Handle h = routine.release();
  EXPECT_GE(Routine::frame_size(h), sizeof(std::array<int, 100>));
  // The first resume runs the body from its start to the wait, the second from there to the end.
  // The finished frame stays until destroy(), so done() can still be asked.
  h.resume();
  h.resume();
  EXPECT_TRUE(h.done());
  EXPECT_EQ(out, std::vector<int>{7});
  h.destroy();  // the sanitizer build checks that the frame goes back whole
}

TEST(Routines, RefusedStartsAreLogged) {
  Fixture f;
  f.obj->set_active(false);
  (void)f.p->start_routine(f.p->Frames(1, "a"), "A");
  EXPECT_TRUE(f.tw.log.contains_substring("not started: the object is inactive"));
}

TEST(Routines, ManyShortWaitsNeverHangAFrame) {
  // A loop of zero waits must advance one step per frame.
  Fixture f;
  f.p->start_routine(f.p->Frames(1000, "n"), "Loop");
  f.tw.frames(10);
  // One line from the start itself and one for each of the ten frames: n0 to n10.
  EXPECT_EQ(f.trace.lines.size(), 11u);
}

TEST(Routines, StartOrderAndStopsHoldWhileManyEnd) {
  // Routines ending leave places on the scheduler's list that are closed up only now and then;
  // order, stops and later starts must not notice.
  Fixture f;
  std::vector<RoutineHandle> handles;
  // Two digits each, so that sorting by text is sorting by start: r07 comes before r10.
  auto tag = [](int i) { return "r" + std::string(i < 10 ? "0" : "") + std::to_string(i); };
  for (int i = 0; i < 40; ++i) handles.push_back(f.p->start_routine(f.p->Frames(1 + i % 5, tag(i)), "R"));
  // By frame 2 the routines of one and two frames have ended, 16 of the 40, so the next eight
  // start after many places have fallen free.
  f.tw.frames(2);
  for (int i = 40; i < 48; ++i) handles.push_back(f.p->start_routine(f.p->Frames(6, tag(i)), "R"));
  f.tw.frame();
  f.p->stop_routine(handles[44]);  // started after the first ones ended
  f.p->stop_routine(handles[39]);
  f.tw.frames(8);

  std::map<uint64_t, std::vector<std::string>> by_frame;
  std::map<std::string, int> steps;
  for (const std::string& line : f.trace.lines) {
    const size_t colon = line.find(':');
    // f1:r071 and f3:r07end both give r07: the three characters after the colon name the routine,
    // whatever its step.
    const std::string name = line.substr(colon + 1, 3);
    by_frame[std::stoull(line.substr(1, colon - 1))].push_back(name);
    ++steps[name];
  }
  // Within a frame the names must appear in start order. Frame 2 holds the older routines' steps
  // and then r40 to r47, started after its pass, so it is sorted too.
  for (const auto& [frame, names] : by_frame) {
    SCOPED_TRACE(frame);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  }
  for (int i = 0; i < 48; ++i) {
    SCOPED_TRACE(tag(i));
    // Each runs its frames and says "end"; the two stopped ones stop where they were.
    int expected = i < 40 ? 1 + i % 5 + 1 : 7;
    if (i == 39) expected = 4;  // steps 0..3 by frame 3 (its 5 frames cut short)
    if (i == 44) expected = 2;  // started in frame 2, stepped in frames 2 and 3
    EXPECT_EQ(steps[tag(i)], expected);
  }
  EXPECT_EQ(f.tw->scheduler().live_count(), 0);
}
