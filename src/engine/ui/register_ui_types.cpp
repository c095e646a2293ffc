/*
 * Adds the user-interface components to the type registry and the sprite loader to the asset
 * kinds; a static flag makes every call after the first return at once.
 */
#include "engine/ui/register_ui_types.h"

#include "engine/core/assets.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace engine {

void register_ui_types() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry& r = TypeRegistry::instance();
  r.add<Canvas>();
  r.add<RectTransform>();
  r.add<Text>();
  r.add<Image>();
  r.add<Button>();
  // The loader hands its result over as shared_ptr<void>, which still destroys it as a Sprite; a
  // failed load stays null.
  AssetKinds::instance().add("sprite", [](const std::string& full, const std::string& relative, std::string& error) {
    return std::shared_ptr<void>(load_sprite(full, relative, error));
  });
}

}  // namespace engine
