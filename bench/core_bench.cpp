// The engine core's hot paths: resuming timed routines (and passing over ones that are not
// due), the frame pass over components that have nothing to do, look-ups of a component by
// type, of a key by name, and loading a scene file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/keys.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine_setup.h"
#include "engine/scene/scene_manager.h"
#include "game/game_setup.h"

namespace {

using namespace engine;

// One routine that waits `seconds` at a time for ever (0: a frame).
class Waiter : public Component {
  GAME_COMPONENT(Waiter)

 public:
  float seconds = 0;
  Routine Wait() {
    for (;;) co_await wait_seconds(seconds);
  }

 protected:
  void on_start() override { start_routine(Wait(), "Wait"); }
};

// `waiting` routines that sleep a long time and `due` ones resumed every frame, then frames of
// them all (a routine that waits for the next frame is due once per frame, so a pass without a
// new frame would resume nothing; an empty frame's own cost is IdleFrame's).
void routine_pass(benchmark::State& state, int waiting, int due) {
  World world;
  for (int i = 0; i < waiting; ++i) world.create_object("o").add_component<Waiter>().seconds = 1e6f;
  for (int i = 0; i < due; ++i) world.create_object("t").add_component<Waiter>();
  world.step(1.0f / 60.0f);
  for (auto _ : state) world.step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * (waiting + due));
}

// One routine per object, each resumed every frame.
void RoutineResume(benchmark::State& state) { routine_pass(state, 0, int(state.range(0))); }
BENCHMARK(RoutineResume)->Arg(1000)->Arg(10000);

// Many routines waiting a long time and one due every frame: the pass decides for each
// whether it is due.
void RoutinePassOverWaiting(benchmark::State& state) { routine_pass(state, int(state.range(0)), 1); }
BENCHMARK(RoutinePassOverWaiting)->Arg(10000)->Arg(100000);

// A frame of objects that carry only components without frame work (transforms, data).
void IdleFrame(benchmark::State& state) {
  World world;
  for (int i = 0; i < int(state.range(0)); ++i) world.create_object("o").add_component<Camera>();
  world.step(1.0f / 60.0f);
  for (auto _ : state) world.step(1.0f / 60.0f);
}
BENCHMARK(IdleFrame)->Arg(10000);

// The main camera among many components (asked for by the weapon manager every frame).
void MainCameraLookup(benchmark::State& state) {
  World world;
  for (int i = 0; i < int(state.range(0)); ++i) world.create_object("o").add_component<Waiter>();
  world.create_object("cam").add_component<Camera>().main = true;
  for (auto _ : state) benchmark::DoNotOptimize(main_camera(world));
}
BENCHMARK(MainCameraLookup)->Arg(10000);

// The last of several components of an object, by type, as game code asks for it every frame.
void ComponentByType(benchmark::State& state) {
  World world;
  SceneObject& o = world.create_object("o");
  o.add_component<Waiter>();  // after the transform, before the camera
  o.add_component<Camera>();
  for (auto _ : state) benchmark::DoNotOptimize(o.get_component<Camera>());
}
BENCHMARK(ComponentByType);

// A control's key by its name (the walker reads three every frame).
void KeyByName(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(key_from_name("left shift"));
}
BENCHMARK(KeyByName);

// A placement walk: the world position of an object ten parents deep.
void DeepPosition(benchmark::State& state) {
  World world;
  Transform* t = nullptr;
  for (int i = 0; i < 10; ++i) {
    SceneObject& o = world.create_object("o", t);
    o.transform().set_local_position({1, 0, 0});
    t = &o.transform();
  }
  for (auto _ : state) benchmark::DoNotOptimize(t->position());
}
BENCHMARK(DeepPosition);

// Every scene of the build list, loaded into a fresh world.
void SceneLoad(benchmark::State& state) {
  LogCapture quiet;
  const std::string data = (std::filesystem::temp_directory_path() / "core-bench").string();
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    EngineOptions options;
    options.content_dir = default_content_dir();
    options.data_dir = data;
    LoadErrors errors;
    install_engine(*world, options, errors);
    game::install_game(*world);
    auto& scenes = world->service<SceneManager>();
    state.ResumeTiming();
    for (int i = 0; i < scenes.scene_count(); ++i) benchmark::DoNotOptimize(scenes.load_now(*scenes.scene_name(i)));
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(SceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
