/*
 * Runs check_project_tags over small tag lists and compares the whole text of each recorded error,
 * so wording, place and order all count.
 */
#include "game/common/project_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

TEST(ProjectTags, EachTagTheGameNeedsIsRequiredWithItsPlace) {
  struct Case {
    std::vector<std::string> tags;
    std::vector<std::string> problems;
  };
  const std::vector<Case> cases = {
      {{"Untagged", "Player", "Usable", "Respawn"}, {}},
      {{"Untagged", "Usable"}, {"project.json:/tags: the tag 'Player' is required"}},
      {{"Untagged"},
       {"project.json:/tags: the tag 'Player' is required", "project.json:/tags: the tag 'Usable' is required"}},
  };
  for (const Case& c : cases) {
    engine::ProjectSettings settings;
    settings.tags = c.tags;
    engine::LoadErrors errors;
    // True is expected exactly when the case lists no problems; the list of three tags needs none,
    // though it also holds "Respawn".
    EXPECT_EQ(check_project_tags(settings, errors), c.problems.empty());
    std::vector<std::string> texts;
    for (const auto& e : errors) texts.push_back(e.text());
    EXPECT_EQ(texts, c.problems) << c.tags.size() << " tags";
  }
}

}  // namespace
}  // namespace game
