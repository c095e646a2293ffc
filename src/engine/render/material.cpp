/*
 * Holds the property values of a material and builds materials from JSON text. load() reads the
 * file, passes the text to parse(), and then checks that the pictures exist, so parse() itself
 * needs no disk. Both return null and put a message in error at the first problem, and a
 * half-filled material is never handed out. parse() picks the shader first, because every later
 * value is checked against that shader's properties. The getters look for a value set here and
 * fall back to the shader's default.
 */
#include "engine/render/material.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/io/atomic_file.h"
#include "engine/io/png_file.h"
#include "engine/scene/json_text.h"

namespace engine {
namespace {

using nlohmann::json;

using Reader = AssetProblem;

// A new key has to be added here, in both messages below and in parse(), which reads each section
// by name.
constexpr std::string_view kMaterialKeys[] = {"shader", "color", "colors", "floats", "textures"};
const JsonObjectRule kMaterialRule{
    "a material holds an object with \"shader\", \"color\", \"colors\", \"floats\" and \"textures\"",
    kMaterialKeys, [](std::string_view) {
      return std::string(
          "unknown member (a material has \"shader\", \"color\", \"colors\", \"floats\" and \"textures\")");
    }};

// The check runs on the double, before narrowing: 1.00000001 is refused although it would round to
// 1 as a float. When a channel is bad, out already holds the earlier ones, so callers must drop it
// on false.
bool read_color(const json& value, glm::vec4& out, Reader& r, const std::string& pointer) {
  if (!value.is_array() || value.size() < 3 || value.size() > 4) {
    return r.fail(pointer, "a colour is a list of 3 or 4 numbers in 0..1, found " + value.dump());
  }
  // Alpha starts at 1 and stays so when only three channels are given: [1, 0.8, 0.6] gives (1,
  // 0.8, 0.6, 1).
  out = glm::vec4(0, 0, 0, 1);
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number() || !(value[i].get<double>() >= 0.0 && value[i].get<double>() <= 1.0)) {
      return r.fail(pointer + "/" + std::to_string(i), "a colour channel is a number in 0..1, found " + value[i].dump());
    }
    out[int(i)] = value[i].get<float>();
  }
  return true;
}

bool check_property(const Shader& shader, const std::string& name, ShaderPropertyType type, Reader& r,
                    const std::string& pointer) {
  const ShaderProperty* p = shader.find_property(name);
  if (!p) return r.fail(pointer, "shader '" + shader.name() + "' has no property '" + name + "'");
  if (p->type != type) {
    // The message names the type the shader declares, not the one the file tried to use.
    const char* kind = p->type == ShaderPropertyType::Color ? "colour" : p->type == ShaderPropertyType::Float ? "float" : "texture";
    return r.fail(pointer, "property '" + name + "' of shader '" + shader.name() + "' is a " + kind);
  }
  return true;
}

// Every picture the material names is a readable PNG inside the content folder: a missing
// one is reported with the material, not found out later as a blank wall.
bool check_textures(const std::map<std::string, std::string, std::less<>>& textures, const std::string& full_path,
                    const std::string& relative_path, std::string& error) {
  // One level is taken off the full path for each part of the relative one, which leaves the
  // content folder: "/g/content/materials/wall.json" with "materials/wall.json" loses two levels
  // and gives "/g/content". This needs full_path to end with relative_path.
  std::filesystem::path root = std::filesystem::path(full_path);
  for (const auto& part : std::filesystem::path(relative_path)) {
    (void)part;
    root = root.parent_path();
  }
  for (const auto& [property, picture] : textures) {
    const std::string pointer = json_pointer_join("/textures", property);
    const std::string full = (root / picture).string();
    std::string why;
    int w = 0, h = 0;
    // A picture that resolves outside the root is not opened at all, and then fails like an absent
    // one, with no reason in brackets. The size read is discarded; what counts is whether reading
    // it succeeds.
    std::FILE* f = resolves_inside(root.string(), full) ? std::fopen(full.c_str(), "rb") : nullptr;
    const bool ok = f && read_png_size(f, w, h, why);
    if (f) std::fclose(f);
    if (!ok) {
      error = relative_path + ":" + pointer + ": cannot read texture '" + picture + "'" + (why.empty() ? "" : " (" + why + ")");
      return false;
    }
  }
  return true;
}

}  // namespace

// Only the shader's address is kept, so the shader must outlive the material, as the entries of
// the shader table do.
Material::Material(const Shader& shader, std::string material_name) : name(std::move(material_name)), shader_(&shader) {}

// The map's transparent comparison finds a string_view directly, so a key string is built only the
// first time a property is set. The shader isn't consulted here; parse() does that check itself.
void Material::set_color(std::string_view property, const glm::vec4& rgba) {
  auto it = colors_.find(property);
  if (it == colors_.end()) {
    colors_.emplace(std::string(property), rgba);
  } else {
    it->second = rgba;
  }
}

void Material::set_float(std::string_view property, float value) {
  auto it = floats_.find(property);
  if (it == floats_.end()) {
    floats_.emplace(std::string(property), value);
  } else {
    it->second = value;
  }
}

// A property the shader declares with another type counts as missing: on "Standard", an unset
// "_Metallic" read as a colour gives (0, 0, 0, 1).
glm::vec4 Material::get_color(std::string_view property) const {
  if (auto it = colors_.find(property); it != colors_.end()) return it->second;
  const ShaderProperty* p = shader_->find_property(property);
  return p && p->type == ShaderPropertyType::Color ? p->default_color : glm::vec4(0, 0, 0, 1);
}

void Material::set_texture(std::string_view property, std::string picture) {
  auto it = textures_.find(property);
  if (it == textures_.end()) {
    textures_.emplace(std::string(property), std::move(picture));
  } else {
    it->second = std::move(picture);
  }
}

// The view points into the stored string, so it must not be kept past the next set_texture() of
// the same property or the material's end.
std::string_view Material::texture(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? std::string_view() : std::string_view(it->second);
}

// On "Standard", an unset "_Glossiness" gives 0.5, while "_Color" asked for as a float gives 0.
float Material::get_float(std::string_view property) const {
  if (auto it = floats_.find(property); it != floats_.end()) return it->second;
  const ShaderProperty* p = shader_->find_property(property);
  return p && p->type == ShaderPropertyType::Float ? p->default_float : 0.0f;
}

std::shared_ptr<Material> Material::parse(std::string_view text, const std::string& where, std::string& error) {
  Reader r{where, error};
  json doc;
  // Several problems may come back, but only the first is reported.
  if (auto problems = read_json_object(text, doc, kMaterialRule); !problems.empty()) {
    r.fail(problems.front());
    return nullptr;
  }
  const Shader* shader = &Shader::standard();
  if (auto it = doc.find("shader"); it != doc.end()) {
    // A value that isn't a string takes the same path as an unknown name, which also avoids
    // get<std::string>() throwing on it.
    shader = it->is_string() ? Shader::find(it->get<std::string>()) : nullptr;
    if (!shader) {
      r.fail("/shader", "no shader named " + it->dump());
      return nullptr;
    }
  }
  auto material = std::make_shared<Material>(*shader);
  // Short for "_Color" in "colors". It is read first, so a "_Color" given there as well replaces
  // it. A shader without a "_Color" colour refuses it.
  if (auto it = doc.find("color"); it != doc.end()) {
    glm::vec4 c;
    if (!check_property(*shader, "_Color", ShaderPropertyType::Color, r, "/color") ||
        !read_color(*it, c, r, "/color")) {
      return nullptr;
    }
    material->set_color(c);
  }
  if (auto it = doc.find("colors"); it != doc.end()) {
    if (!it->is_object()) {
      r.fail("/colors", "expected an object of colour properties such as {\"_EmissionColor\": [1, 1, 1]}");
      return nullptr;
    }
    for (const auto& [property, value] : it->items()) {
      const std::string pointer = json_pointer_join("/colors", property);
      glm::vec4 c;
      if (!check_property(*shader, property, ShaderPropertyType::Color, r, pointer) ||
          !read_color(value, c, r, pointer)) {
        return nullptr;
      }
      material->set_color(property, c);
    }
  }
  if (auto it = doc.find("floats"); it != doc.end()) {
    if (!it->is_object()) {
      r.fail("/floats", "expected an object of float properties such as {\"_Metallic\": 0}");
      return nullptr;
    }
    for (const auto& [property, value] : it->items()) {
      const std::string pointer = json_pointer_join("/floats", property);
      if (!check_property(*shader, property, ShaderPropertyType::Float, r, pointer)) return nullptr;
      // The range is tested before narrowing: 1e39 is a finite double but lies beyond the largest
      // float, about 3.4e38.
      if (!value.is_number() || !std::isfinite(value.get<double>()) ||
          std::fabs(value.get<double>()) > double(std::numeric_limits<float>::max())) {
        r.fail(pointer, "a float property is a finite number, found " + value.dump());
        return nullptr;
      }
      material->set_float(property, value.get<float>());
    }
  }
  if (auto it = doc.find("textures"); it != doc.end()) {
    if (!it->is_object()) {
      r.fail("/textures", "expected an object of texture properties such as {\"_MainTex\": \"textures/wall.png\"}");
      return nullptr;
    }
    for (const auto& [property, value] : it->items()) {
      const std::string pointer = json_pointer_join("/textures", property);
      if (!check_property(*shader, property, ShaderPropertyType::Texture, r, pointer)) return nullptr;
      // The string test must come first, since get<std::string>() throws on other types. The
      // ending is compared with case, so "wall.PNG" is refused.
      if (!value.is_string() || !is_content_path(value.get<std::string>()) ||
          !value.get<std::string>().ends_with(".png")) {
        r.fail(pointer, "a texture is the path of a PNG file inside the content folder, found " + value.dump());
        return nullptr;
      }
      material->set_texture(property, value.get<std::string>());
    }
  }
  return material;
}

std::shared_ptr<Material> Material::load(const std::string& full_path, const std::string& relative_path,
                                         std::string& error) {
  const std::optional<std::string> text = read_file(full_path);
  if (!text) {
    error = "cannot read material '" + relative_path + "'";
    return nullptr;
  }
  auto material = parse(*text, relative_path, error);
  if (material && !check_textures(material->textures_, full_path, relative_path, error)) return nullptr;
  // Set only after all checks have passed: "materials/wall.json" gets that path and the name
  // "wall". A material straight from parse() has neither.
  if (material) {
    material->path = relative_path;
    material->name = std::filesystem::path(relative_path).stem().string();
  }
  return material;
}

}  // namespace engine
