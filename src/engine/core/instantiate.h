#pragma once
// Copies of object trees: every registered field of every component is copied, and
// references that point inside the copied tree are remapped to the copies.
#include <optional>
#include <vector>

#include "engine/math/types.h"

namespace engine {

class SceneObject;
class Transform;

struct InstantiateOptions {
  std::optional<Vec3> position;   // world placement of the copy's root; default: the original's
  std::optional<Quat> rotation;
  Transform* parent = nullptr;    // the copy's parent (placement then stays world placement)
};

// Works on hidden templates and on objects marked for destruction alike; the copy is a
// normal, visible object whose hooks run inside this call.
SceneObject& instantiate(const SceneObject& original, const InstantiateOptions& options = {});

// The copy without running its hooks: `created` receives the new objects in order, for a
// later World::run_creation (scene loaders apply their overrides in between).
SceneObject& instantiate_deferred(const SceneObject& original, const InstantiateOptions& options,
                                  std::vector<SceneObject*>& created);

}  // namespace engine
