#pragma once
// A material: a shader and the values of its properties. Files under content/ read
//
//   {"shader": "Standard", "color": [1, 0.8, 0.6, 1],
//    "colors": {"_EmissionColor": [1, 1, 1]}, "floats": {"_Metallic": 0},
//    "textures": {"_MainTex": "textures/surfaces/brick.png"}}
//
// (the shader defaults to "Standard"; a colour has 3 or 4 channels in 0..1, alpha 1 when left
// out; a texture is a PNG file under content/, checked when the file is loaded; every property
// named must be one of the shader's, of its type). At run time any name
// may be set: the values stay with the material across shader changes, and a shader reads the
// ones it knows.
#include <glm/vec4.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/field_codec.h"
#include "engine/render/shader.h"

namespace engine {

class Material {
 public:
  std::string path;  // relative to content/; empty for materials made in code and for copies
  std::string name;

  explicit Material(const Shader& shader = Shader::standard(), std::string material_name = {});

  static std::shared_ptr<Material> parse(std::string_view text, const std::string& where, std::string& error);
  static std::shared_ptr<Material> load(const std::string& full_path, const std::string& relative_path,
                                        std::string& error);

  const Shader& shader() const { return *shader_; }
  void set_shader(const Shader& shader) { shader_ = &shader; }

  // "_Color", the main colour.
  glm::vec4 color() const { return get_color("_Color"); }
  void set_color(const glm::vec4& rgba) { set_color("_Color", rgba); }

  void set_color(std::string_view property, const glm::vec4& rgba);
  void set_float(std::string_view property, float value);
  // A value set on this material, else the shader's default, else black / 0.
  glm::vec4 get_color(std::string_view property) const;
  float get_float(std::string_view property) const;
  // The picture (a path under content/) set for a texture property; empty when none is.
  void set_texture(std::string_view property, std::string picture);
  std::string_view texture(std::string_view property) const;

 private:
  const Shader* shader_;
  std::map<std::string, glm::vec4, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, std::string, std::less<>> textures_;
};

template <>
struct AssetTraits<Material> {
  static constexpr std::string_view kKind = "material";
};

}  // namespace engine
