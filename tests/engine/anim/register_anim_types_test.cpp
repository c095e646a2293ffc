// What scenes and `game describe` see of the animation types.
#include "engine/anim/register_anim_types.h"

#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

TEST(RegisterAnimTypes, AnimatorAndItsAssetKind) {
  register_anim_types();
  // Registering twice must do no harm: the AnimatorValues fixture, for one, registers again for
  // every test it builds.
  register_anim_types();
  const TypeInfoBase* info = TypeRegistry::instance().find("Animator");
  ASSERT_NE(info, nullptr);
  const FieldInfo* controller = info->find_field("controller");
  ASSERT_NE(controller, nullptr);
  // The field's type names the asset kind, so it must match the kind registered under "animator",
  // checked below.
  EXPECT_EQ(controller->type.describe(), "asset animator");
  EXPECT_NE(info->find_field("enabled"), nullptr);
  EXPECT_TRUE(AssetKinds::instance().has("animator"));
}

}  // namespace
}  // namespace engine
