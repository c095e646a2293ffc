// Scenes and templates: any bytes as a scene file, read into a world with the project's
// settings and a content folder (templates and assets to refer to). Loading is all or
// nothing, so a refused file must leave no object behind, and every problem must say where.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/project_settings.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/scene/project_loader.h"
#include "engine/scene/scene_loader.h"
#include "fuzz/fuzz_support.h"
#include "game/game_setup.h"

namespace {

// The loader is given this name for the input text, and the error check below compares against it
// to tell the scene's own errors from those of other files.
const std::string kLabel = "scenes/Fuzz.json";

// Loaded once and then copied into each input's world. A failure here means the harness's own
// project.json is not accepted, so it stops the run.
const engine::ProjectSettings& settings() {
  static const engine::ProjectSettings s = [] {
    engine::ProjectSettings out;
    engine::LoadErrors errors;
    const bool ok = engine::load_project_settings(fuzz::content_folder(), out, errors);
    FUZZ_CHECK(ok, errors.empty() ? "" : errors.front().text());
    return out;
  }();
  return s;
}

// Tries each type that can hold a floating-point number and goes down into lists, so one NaN
// inside a nested list makes the whole value fail. Values of other types reach the end and count
// as finite; a new field type with floats needs its own branch here.
bool finite(const engine::FieldValue& v) {
  if (const double* d = v.as<double>()) return std::isfinite(*d);
  if (const glm::vec2* v2 = v.as<glm::vec2>()) return std::isfinite(v2->x) && std::isfinite(v2->y);
  if (const glm::vec3* v3 = v.as<glm::vec3>()) return std::isfinite(v3->x) && std::isfinite(v3->y) && std::isfinite(v3->z);
  if (const glm::vec4* v4 = v.as<glm::vec4>()) {
    return std::isfinite(v4->x) && std::isfinite(v4->y) && std::isfinite(v4->z) && std::isfinite(v4->w);
  }
  if (const glm::quat* q = v.as<glm::quat>()) {
    return std::isfinite(q->x) && std::isfinite(q->y) && std::isfinite(q->z) && std::isfinite(q->w);
  }
  if (const engine::FieldList* list = v.as<engine::FieldList>()) {
    for (const engine::FieldValue& e : *list) {
      if (!finite(e)) return false;
    }
  }
  return true;
}

// What a scene may set, every field of every component it made reads back as a finite value.
void check_fields(const std::vector<engine::SceneObject*>& objects) {
  for (const engine::SceneObject* o : objects) {
    const engine::Transform& t = o->transform();
    // The transform is read directly and wrapped as field values, so that the same `finite` test
    // serves for it and for component fields.
    FUZZ_CHECK(finite(engine::FieldValue(t.local_position())) && finite(engine::FieldValue(t.local_rotation())) &&
                   finite(engine::FieldValue(t.local_scale())),
               "placement of " + o->name());
    for (const auto& c : o->components()) {
      const engine::TypeInfoBase* info = engine::TypeRegistry::instance().of(*c);
      // A component whose type is not in the registry has no field list to read, so it is skipped.
      if (!info) continue;
      for (const engine::FieldInfo* f : info->all_fields()) {
        FUZZ_CHECK(finite(f->get(*c)), std::string(info->name) + "." + f->name + " on " + o->name());
      }
    }
  }
}

// Hidden objects are left out, so they upset neither the comparison with the loader's list nor the
// checks for zero.
size_t scene_objects(const engine::World& world) {
  size_t n = 0;
  for (const engine::SceneObject* o : world.objects()) n += o->hidden() ? 0 : 1;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  // Game types are registered before any scene is read, so that scenes can use their components.
  game::register_game_types();
  settings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  engine::World world;
  // Each input gets a fresh world with its own copy of the settings, so nothing an earlier scene
  // did can carry over through them. Both services are in place before loading starts.
  world.add_service(std::make_unique<engine::ProjectSettings>(settings()));
  world.add_service(std::make_unique<engine::Assets>(fuzz::content_folder()));
  engine::LoadedObjects loaded = engine::load_scene_text(world, text, kLabel);
  if (loaded.ok()) {
    FUZZ_CHECK(scene_objects(world) == loaded.objects.size(), "every object made is handed back");
    check_fields(loaded.objects);
    // The objects were never started, so they are dropped without running a frame. Without this,
    // each accepted scene that has visible objects would fail the last check.
    world.discard_unstarted(loaded.objects);  // as `game validate` does
  } else {
    FUZZ_CHECK(loaded.objects.empty(), "a refused scene hands back no objects");
    FUZZ_CHECK(scene_objects(world) == 0, "a refused scene leaves no object behind");
    std::vector<std::string> own;
    for (const engine::LoadError& e : loaded.errors) {
      FUZZ_CHECK(!e.file.empty() && !e.message.empty(), e.text());
      // An error may lie in another file, such as a template, and its pointer then refers to that
      // file's document. Only pointers into the scene itself can be looked up in `text`.
      if (e.file == kLabel) own.push_back(e.pointer);
    }
    const std::string problem = fuzz::pointer_problem(text, own);
    FUZZ_CHECK(problem.empty(), problem);
  }
  // Reached on both paths: after an accepted scene is discarded and after a refused one.
  FUZZ_CHECK(scene_objects(world) == 0, "the world is empty again");
  return 0;
}
