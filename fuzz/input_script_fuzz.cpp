// Input scripts: any bytes as a --input file. A script is accepted whole or refused with
// problems that start with the file's name; an accepted one is then played for a few frames.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/scene/project_loader.h"
#include "fuzz/fuzz_support.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  settings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> errors;
  auto script = engine::InputScript::parse(fuzz::as_text(data, size), "input.json", errors);
  FUZZ_CHECK(script.has_value() == errors.empty(), script ? errors.front() : "refused without a reason");
  for (const std::string& e : errors) FUZZ_CHECK(e.rfind("input.json", 0) == 0, e);
  if (!script) return 0;
  for (const engine::InputScriptEvent& e : script->events()) {
    FUZZ_CHECK(e.at.has_value() != e.frame.has_value(), e.where);
    FUZZ_CHECK(!e.at || (std::isfinite(*e.at) && *e.at >= 0), e.where);
    FUZZ_CHECK(!e.frame || *e.frame >= 1, e.where);
  }
  // Played through the project's axes and buttons, what reaches the game stays finite.
  engine::World world;
  world.add_service(std::make_unique<engine::ProjectSettings>(settings()));
  engine::Input& input = engine::Input::install(world);
  input.set_source(std::make_unique<engine::InputScriptPlayer>(std::move(*script)));
  for (int i = 0; i < 4; ++i) {
    world.step(0.25f);
    for (const engine::AxisSetting& a : settings().axes) {
      FUZZ_CHECK(std::isfinite(input.axis(a.name)), a.name);
    }
    FUZZ_CHECK(std::isfinite(input.pointer_delta().x) && std::isfinite(input.pointer_delta().y), "pointer delta");
    FUZZ_CHECK(std::isfinite(input.scroll_delta()), "scroll delta");
  }
  return 0;
}
