/*
 * Goes through the whole list of required tags before returning, so a project lacking both gets
 * two errors from one start-up; errors already in the list stay.
 */
#include "game/common/project_tags.h"

#include <fmt/format.h>

#include "game/common/pick_up_message.h"

namespace game {

bool check_project_tags(const engine::ProjectSettings& settings, engine::LoadErrors& errors) {
  bool ok = true;
  for (std::string_view tag : {kPlayerTag, kUsableTag}) {
    if (settings.has_tag(tag)) continue;
    errors.push_back({"project.json", "/tags", fmt::format("the tag '{}' is required", tag)});
    ok = false;
  }
  return ok;
}

}  // namespace game
