#pragma once
// Scene and template files: a versioned JSON tree of objects with ids, names, tags, layers,
// placement, components with their fields, and children. Loading is all or nothing: every
// problem is collected with its file and JSON pointer, and on any problem nothing is created.
//
//   {"format": 1, "objects": [
//     {"id": "door1", "name": "Door", "tag": "Usable", "layer": "Default",
//      "position": [0, 0, 5], "rotation": [0, 90, 0],
//      "components": [{"type": "DoorScriptFX", "openingTime": 1.5,
//                      "lockedSound": {"clip": "audio/locked.wav"},
//                      "OnOpen": [{"target": {"component": "npc3", "type": "AI"}, "op": "StopAI"}]}],
//      "children": [ ... ]},
//     {"id": "guard", "template": "npc_guard", "position": [3, 0, 1],
//      "components": [{"type": "AI", "waypointGroup": {"object": "route1"}}],
//      "parts": {"gun": {"components": [{"type": "Weapon", "damage": 30}]}}}]}
//
// References name ids: {"object": "door1"}, {"component": "npc3", "type": "AI"},
// {"template": "npc_guard"}; assets name files: {"clip": "audio/door.wav"}.
// Objects may also name their parent by id ("parent": "room") instead of nesting. A template
// instance's "components" change (or add to) its root's; its "parts" change the components
// its parts already carry, each part named by its id in the template file.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/load_error.h"

namespace engine {

class World;
class SceneObject;

constexpr int kSceneFormatVersion = 1;
// Objects nest at most this deep, children, parents named by id and template instances
// counted alike: everything that walks a hierarchy recurses through it.
constexpr int kMaxObjectDepth = 100;

struct LoadedObjects {
  std::vector<SceneObject*> objects;  // every created object, parents before children
  LoadErrors errors;
  bool ok() const { return errors.empty(); }
};

// Reads a scene into `world`, which must carry ProjectSettings and Assets services. On
// success the objects exist, placed, with their fields set, and no hook has run yet:
// call World::run_creation(result.objects). On failure nothing is left behind.
LoadedObjects load_scene_text(World& world, std::string_view text, const std::string& file_label);
LoadedObjects load_scene_file(World& world, const std::string& path, const std::string& file_label);

// The hidden, loaded copy of a template (content/templates/<name>.json), loaded on first use
// and kept for the world's life. Null when it cannot be loaded; the problems go to `errors`.
SceneObject* find_template(World& world, std::string_view name, LoadErrors& errors);

}  // namespace engine
