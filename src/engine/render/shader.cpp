/*
 * Keeps one process-wide table of shaders, searched by name from the front, and the property
 * lookup that materials use for checks and defaults.
 */
#include "engine/render/shader.h"

#include <deque>

namespace engine {
namespace {

// A deque keeps the shaders where they are as more are added: materials hold pointers.
std::deque<Shader>& table() {
  // Built on the first call, so the table is ready whenever it is first asked for, even during
  // static initialisation.
  static std::deque<Shader> shaders = [] {
    std::deque<Shader> d;
    d.emplace_back(std::string(Shader::kStandard),
                   std::vector<ShaderProperty>{{"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}, 0},
                                               {"_EmissionColor", ShaderPropertyType::Color, {0, 0, 0, 1}, 0},
                                               {"_Metallic", ShaderPropertyType::Float, {0, 0, 0, 1}, 0},
                                               {"_Glossiness", ShaderPropertyType::Float, {0, 0, 0, 1}, 0.5f},
                                               {"_MainTex", ShaderPropertyType::Texture, {0, 0, 0, 1}, 0},
                                               {"_BumpMap", ShaderPropertyType::Texture, {0, 0, 0, 1}, 0},
                                               {"_TileSize", ShaderPropertyType::Float, {0, 0, 0, 1}, 1.0f}});
    return d;
  }();
  return shaders;
}

}  // namespace

// The pointer leads into this shader's own list; null means no such property.
const ShaderProperty* Shader::find_property(std::string_view name) const {
  for (const ShaderProperty& p : properties_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

const Shader* Shader::find(std::string_view name) {
  for (const Shader& s : table()) {
    if (s.name() == name) return &s;
  }
  return nullptr;
}

// "Standard" is the first entry built and add() only appends, so the front never changes.
const Shader& Shader::standard() { return table().front(); }

bool Shader::add(std::string name, std::vector<ShaderProperty> properties) {
  // A second entry of the same name could never be found, as find() stops at the first.
  if (find(name)) return false;
  table().emplace_back(std::move(name), std::move(properties));
  return true;
}

}  // namespace engine
