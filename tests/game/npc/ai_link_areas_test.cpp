// The link abilities name navigation areas by the indices the game's content gives them: a
// renumbered or renamed area in project.json would leave an NPC's mask admitting the wrong one.
#include <gtest/gtest.h>

#include "engine/nav/nav_areas.h"
#include "engine/runtime/engine_setup.h"
#include "engine/scene/project_loader.h"
#include "game/npc/ai_link_areas.h"

namespace {

TEST(AiLinkAreas, MatchTheProjectsAreasAndTheStandardSetUp) {
  engine::ProjectSettings project;
  engine::LoadErrors errors;
  ASSERT_TRUE(engine::load_project_settings(engine::default_content_dir(), project, errors));
  engine::ProjectSettings standard;
  standard.nav_areas = engine::standard_nav_areas();
  for (const game::LinkArea& area : game::kLinkAreas) {
    SCOPED_TRACE(std::string(area.name));
    EXPECT_EQ(project.nav_area_index(area.name), area.index);
    EXPECT_EQ(standard.nav_area_index(area.name), area.index);
  }
}

}  // namespace
