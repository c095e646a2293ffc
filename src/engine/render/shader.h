#pragma once
// Shaders by name: the table of the looks a material can have and the properties each one
// reads. "Standard" (the lit material) is always there, with "_Color", "_EmissionColor",
// "_Metallic" and "_Glossiness", the pictures "_MainTex" (base colour, times "_Color") and
// "_BumpMap" (tangent-space normals), and "_TileSize": the metres of surface one repeat of the
// pictures covers on the viewer's shapes, so a long wall repeats them rather than stretching.
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ShaderPropertyType : uint8_t { Color, Float, Texture };

struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Float;
  glm::vec4 default_color{0, 0, 0, 1};
  float default_float = 0;  // textures have no default: no picture
};

class Shader {
 public:
  static constexpr std::string_view kStandard = "Standard";

  Shader(std::string name, std::vector<ShaderProperty> properties)
      : name_(std::move(name)), properties_(std::move(properties)) {}

  const std::string& name() const { return name_; }
  const std::vector<ShaderProperty>& properties() const { return properties_; }
  const ShaderProperty* find_property(std::string_view name) const;

  // The shader of that name, or null. The table is filled at start-up and read-only after.
  static const Shader* find(std::string_view name);
  static const Shader& standard();
  // Adds a shader; false (and nothing changes) when the name is taken.
  static bool add(std::string name, std::vector<ShaderProperty> properties);

 private:
  std::string name_;
  std::vector<ShaderProperty> properties_;
};

}  // namespace engine
