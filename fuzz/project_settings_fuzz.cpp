// Project settings: any bytes as project.json. Bad settings are refused with problems that
// name their place; sound ones keep the limits the rest of the engine relies on.
#include <string>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/scene/project_loader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  // Built before the first input, so that no input bears the cost of writing the files.
  fuzz::content_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  engine::ProjectSettings settings;
  engine::LoadErrors errors;
  const bool ok = engine::parse_project_settings(text, fuzz::content_folder(), settings, errors);
  FUZZ_CHECK(ok == errors.empty(), "success means no problems");
  if (ok) {
    FUZZ_CHECK(!settings.build_list.empty(), "a build list is required");
    // NaN fails this check and the next one too, since every ordered comparison with it is false.
    FUZZ_CHECK(settings.physics_step > 0, "the physics step is positive");
    FUZZ_CHECK(settings.nav_cell_size >= 0.02f && settings.nav_cell_size <= 1.0f,
               "the navmesh cell size is in its limits");
    // An empty list has no level to index, so the default is held only against a list with
    // entries: with two levels, 0 and 1 pass and 2 fails.
    FUZZ_CHECK(settings.quality_levels.empty() || (settings.default_quality_level >= 0 &&
                                                   settings.default_quality_level < int(settings.quality_levels.size())),
               "the default quality level is one of the levels");
    for (const engine::NavAreaSetting& a : settings.nav_areas) {
      FUZZ_CHECK(a.index >= 0 && a.index <= 15 && a.cost > 0, a.name);
    }
  } else {
    std::vector<std::string> pointers;
    for (const engine::LoadError& e : errors) {
      FUZZ_CHECK(e.file == "project.json" && !e.message.empty(), e.text());
      pointers.push_back(e.pointer);
    }
    // The pointers are gathered first so that the text is parsed once for all of them. Text that
    // is not JSON gives no problem here, so a syntax error is judged by its file and message
    // alone.
    const std::string problem = fuzz::pointer_problem(text, pointers);
    FUZZ_CHECK(problem.empty(), problem);
  }
  return 0;
}
