/*
 * Enters the rendering components in the type registry and the loaders for materials and models in
 * the table of asset kinds, once per process.
 */
#include "engine/render/register_render_types.h"

#include "engine/core/assets.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/joint_attachment.h"
#include "engine/render/light.h"
#include "engine/model/model_cache.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh.h"

namespace engine {

void register_render_types() {
  static bool done = false;
  if (done) return;
  // Set before the work, so any later call returns without adding a type or kind twice.
  done = true;
  TypeRegistry& r = TypeRegistry::instance();
  r.add<Renderer>();
  r.add<Light>();
  r.add<SkinnedMesh>();
  r.add<JointAttachment>();
  r.add<Camera>();
  // Each call of this loader parses the file into a new Material. The shared_ptr<void> still
  // destroys it as a Material.
  AssetKinds::instance().add(
      std::string(AssetTraits<Material>::kKind),
      [](const std::string& full, const std::string& relative, std::string& error) -> std::shared_ptr<void> {
        return Material::load(full, relative, error);
      });
  AssetKinds::instance().add(
      std::string(AssetTraits<Model>::kKind),
      [](const std::string& full, const std::string& relative, std::string& error) -> std::shared_ptr<void> {
        // Shared across worlds: every scene load builds a fresh world.
        return ModelCache::instance().load(full, relative, error);
      });
}

}  // namespace engine
