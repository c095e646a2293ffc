/*
 * Makes the animator component and its parameter files known to the engine's registries, at most
 * once per process.
 */
#include "engine/anim/register_anim_types.h"

#include "engine/anim/animator.h"
#include "engine/anim/animator_parameters.h"
#include "engine/core/assets.h"
#include "engine/core/type_registry.h"

namespace engine {

void register_anim_types() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::instance().add<Animator>();
  AssetKinds::instance().add(
      std::string(AssetTraits<AnimatorParameterSet>::kKind),
      [](const std::string& full, const std::string& relative, std::string& error) -> std::shared_ptr<void> {
        // The result converts to shared_ptr<void>, which still destroys the set correctly; a
        // failed load stays null, with the reason in error.
        return AnimatorParameterSet::load(full, relative, error);
      });
}

}  // namespace engine
