/*
 * Reads the project settings file into a ProjectSettings and collects the problems it meets on the
 * way. load_project_settings fetches the text, parse_project_settings parses it, and Reader walks
 * the root object one section at a time. A bad value is recorded and usually leaves the default in
 * place while reading goes on, so one run can report many problems. Success means that no error
 * was added, and after a failure the settings may be partly filled. Quality levels must be read
 * before the default level, whose limit depends on them.
 */
#include "engine/scene/project_loader.h"

#include <algorithm>
#include <fmt/format.h>

#include <filesystem>
#include <limits>

#include "engine/io/atomic_file.h"
#include "engine/io/json_reader.h"

namespace engine {
namespace {

using json = nlohmann::json;
// Serves both as the path below the content folder and as the file name in each error.
const std::string kFile = "project.json";
// Keep this list in step with Reader::read: a key that is read there but absent here is reported
// as unknown, and that fails the load.
constexpr std::string_view kRootKeys[] = {
    "format", "application_id", "build_list", "levels_total", "tags", "layers", "navigation_areas",
    "quality_levels", "default_quality_level", "target_dpi", "advert_units", "physics_step",
    "queries_hit_triggers", "input", "navigation"};
const JsonObjectRule kRootRule{"project settings are a JSON object", kRootKeys,
                               [](std::string_view key) { return fmt::format("unknown key '{}'", key); }};

// Meant for one pass over fresh settings. Scenes and navigation areas are appended and checked for
// repeats against what the settings already hold, so reading twice into the same object would
// report duplicates.
class Reader {
 public:
  Reader(const std::string& content_dir, ProjectSettings& out, LoadErrors& errors)
      : dir_(content_dir), out_(out), errors_(errors) {}

  void read(const json& root) {
    // Reading stops here because the sections below look keys up in an object. Returning the void
    // call to error() is the pattern used throughout to report and leave in one statement.
    if (!root.is_object()) return error("", std::string(kRootRule.not_object));
    // A wrong format is reported but does not end the reading, so the other problems show up in
    // the same run. The contains test has to come first, since operator[] on a const object is
    // undefined for a missing key.
    if (!root.contains("format") || root["format"] != 1) error("/format", "missing or unsupported format (expected 1)");
    for (JsonProblem& p : object_problems(root, "", kRootRule)) error(p.pointer, std::move(p.message));
    text(root, "application_id", out_.application_id);
    build_list(root);
    integer(root, "levels_total", out_.levels_total, 1, 100000);
    tags(root);
    layers(root);
    areas(root);
    quality(root);
    number(root, "target_dpi", out_.target_dpi, 1, 10000);
    units(root);
    number(root, "physics_step", out_.physics_step, 0.001, 1);
    if (auto it = root.find("queries_hit_triggers"); it != root.end()) {
      if (it->is_boolean()) {
        out_.queries_hit_triggers = it->get<bool>();
      } else {
        error("/queries_hit_triggers", "expected true or false");
      }
    }
    input(root);
    navigation(root);
  }

 private:
  void error(const std::string& p, std::string m) { errors_.push_back({kFile, p, std::move(m)}); }

  // A missing key is not an error and leaves out as it was, so the default stands. number and
  // integer follow the same rule.
  void text(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string()) return error(std::string("/") + key, "expected a text");
    out = it->get<std::string>();
  }
  // `at` is the pointer of the object `j` itself ("" for the root).
  void number(const json& j, const char* key, float& out, double lo, double hi, const std::string& at = "") {
    auto it = j.find(key);
    if (it == j.end()) return;
    const std::string p = json_pointer_join(at, key);
    if (!it->is_number()) return error(p, "expected a number");
    const double v = it->get<double>();
    // The limits are inclusive and compared in double before narrowing, so a physics_step of
    // exactly 0.001 passes.
    if (v < lo || v > hi) return error(p, fmt::format("value {} is outside its limits [{}, {}]", v, lo, hi));
    out = float(v);
  }
  // Builds its pointer from the key alone, so it suits keys of the root object only. A number
  // written as 5.0 is refused, because the library does not count it as an integer.
  void integer(const json& j, const char* key, int& out, int64_t lo, int64_t hi) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number_integer()) return error(std::string("/") + key, "expected a whole number");
    const int64_t v = it->get<int64_t>();
    // Checked in 64 bits, so 5000000000 is reported as too large and not cut down to fit an int.
    if (v < lo || v > hi) return error(std::string("/") + key, fmt::format("value {} is outside its limits [{}, {}]", v, lo, hi));
    out = int(v);
  }

  // Apart from the format this is the one key that must be present; the other sections accept its
  // absence.
  void build_list(const json& root) {
    auto it = root.find("build_list");
    if (it == root.end() || !it->is_array() || it->empty())
      return error("/build_list", "expected a non-empty list of scene names");
    for (size_t i = 0; i < it->size(); ++i) {
      const std::string p = fmt::format("/build_list/{}", i);
      const json& n = (*it)[i];
      if (!n.is_string() || n.get<std::string>().empty()) {
        error(p, "a scene is named by a non-empty text");
        continue;
      }
      const std::string name = n.get<std::string>();
      // The name becomes part of a path below scenes/, so a separator or '..' would make it point
      // somewhere other than a file directly in that folder.
      if (name.find('@') != std::string::npos || name.find('/') != std::string::npos ||
          name.find("..") != std::string::npos) {
        error(p, fmt::format("scene name '{}' may not contain '@', '/' or '..'", name));
        continue;
      }
      if (std::find(out_.build_list.begin(), out_.build_list.end(), name) != out_.build_list.end()) {
        error(p, fmt::format("scene '{}' is listed twice", name));
        continue;
      }
      // The error_code overload does not throw on a file system error; such a scene counts as not
      // found. With an empty content folder the check is skipped, so settings can be parsed from
      // text alone.
      std::error_code ec;
      if (!dir_.empty() && !std::filesystem::is_regular_file(std::filesystem::path(dir_) / "scenes" / (name + ".json"), ec))
        error(p, fmt::format("unknown scene '{}': there is no scenes/{}.json", name, name));
      // A scene whose file is missing is still added, so a second mention of it is also reported
      // as a repeat.
      out_.build_list.push_back(name);
    }
  }

  void tags(const json& root) {
    auto it = root.find("tags");
    if (it == root.end()) return;
    if (!it->is_array()) return error("/tags", "expected a list of tag names");
    // The list in the file replaces the default tags and does not extend them. Clearing waits
    // until the type is known to be right, so a malformed value leaves the defaults alone.
    out_.tags.clear();
    for (size_t i = 0; i < it->size(); ++i) {
      if (!(*it)[i].is_string()) {
        error(fmt::format("/tags/{}", i), "a tag is a text");
        continue;
      }
      out_.tags.push_back((*it)[i].get<std::string>());
    }
    // An object without a tag carries this one; the game checks the tags it needs itself.
    if (!out_.has_tag("Untagged")) error("/tags", "the tag 'Untagged' is required");
  }

  void layers(const json& root) {
    auto it = root.find("layers");
    if (it == root.end()) {
      // Applies only when the whole key is missing. If a layers object is given without "0", slot
      // 0 keeps what it had.
      out_.layers[0] = "Default";
      return;
    }
    if (!it->is_object()) return error("/layers", "expected an object of layer index -> name");
    for (auto l = it->begin(); l != it->end(); ++l) {
      const std::string p = json_pointer_join("/layers", l.key());
      int index = -1;
      // stoi stops at the first character that is not a digit, so used is compared with the key's
      // length: "3x" gives 3 with one character used of two and is refused. A key such as "abc",
      // or one too large for an int, throws and ends up as -1 as well.
      try {
        size_t used = 0;
        index = std::stoi(l.key(), &used);
        if (used != l.key().size()) index = -1;
      } catch (...) {
        index = -1;
      }
      // The 32 slots match the 32 bits of a layer mask, so a layer's index is also its bit.
      if (index < 0 || index > 31) {
        error(p, fmt::format("layer index '{}' is outside 0..31", l.key()));
        continue;
      }
      if (!l->is_string()) {
        error(p, "a layer name is a text");
        continue;
      }
      out_.layers[size_t(index)] = l->get<std::string>();
    }
  }

  void areas(const json& root) {
    auto it = root.find("navigation_areas");
    if (it == root.end()) return;
    if (!it->is_array()) return error("/navigation_areas", "expected a list of areas");
    for (size_t i = 0; i < it->size(); ++i) {
      const std::string p = fmt::format("/navigation_areas/{}", i);
      const json& a = (*it)[i];
      // Each contains test guards the lookup after it, so the order of these conditions matters.
      if (!a.is_object() || !a.contains("index") || !a["index"].is_number_integer() || !a.contains("name") ||
          !a["name"].is_string()) {
        error(p, "an area needs an \"index\" (0..15) and a \"name\"");
        continue;
      }
      NavAreaSetting s;
      const int64_t index = a["index"].get<int64_t>();
      // Tested while still 64 bits wide, so a huge index cannot wrap into the valid range when it
      // is narrowed.
      if (index < 0 || index > 15) {
        error(p + "/index", fmt::format("area index {} is outside 0..15 (the navmesh has 16 area flags)", index));
        continue;
      }
      s.index = int(index);
      s.name = a["name"].get<std::string>();
      if (a.contains("cost")) {
        // The upper bound matters because the cost is stored as a float, where 1e39 would not fit.
        // Without a cost the setting's own default is used.
        if (!a["cost"].is_number() || a["cost"].get<double>() <= 0 ||
            a["cost"].get<double>() > double(std::numeric_limits<float>::max())) {
          error(p + "/cost", "the cost is a number above 0 (and within the float range)");
          continue;
        }
        s.cost = a["cost"].get<float>();
      }
      // Only accepted areas are compared. If an area with index 3 is dropped for a bad cost, a
      // later good one with index 3 is still taken.
      if (out_.nav_area(s.index)) {
        error(p + "/index", fmt::format("area index {} is listed twice", s.index));
        continue;
      }
      out_.nav_areas.push_back(s);
    }
  }

  void quality(const json& root) {
    auto it = root.find("quality_levels");
    if (it != root.end()) {
      if (!it->is_array()) return error("/quality_levels", "expected a list of quality levels");
      for (size_t i = 0; i < it->size(); ++i) {
        const json& q = (*it)[i];
        const std::string p = fmt::format("/quality_levels/{}", i);
        if (!q.is_object() || !q.contains("name") || !q["name"].is_string()) {
          error(p, "a quality level needs a \"name\"");
          continue;
        }
        QualityLevelSetting s;
        s.name = q["name"].get<std::string>();
        // A wrong type here drops the whole level, which also lowers the limit for
        // default_quality_level below.
        if (q.contains("fixed_dpi_scaling")) {
          if (!q["fixed_dpi_scaling"].is_boolean()) {
            error(p + "/fixed_dpi_scaling", "expected true or false");
            continue;
          }
          s.fixed_dpi_scaling = q["fixed_dpi_scaling"].get<bool>();
        }
        // Problems inside render are recorded, but the level is still added with the settings that
        // could be read.
        if (q.contains("render")) render_quality(q["render"], p + "/render", s.render);
        out_.quality_levels.push_back(s);
      }
    }
    // Must follow the loop, because the highest index comes from the accepted levels: three levels
    // allow 0 to 2. With no levels the maximum would be -1, so it is raised to 0 and 0 remains
    // valid.
    integer(root, "default_quality_level", out_.default_quality_level, 0,
            std::max<int64_t>(0, int64_t(out_.quality_levels.size()) - 1));
  }

  // What the viewer draws at one quality level; keys left out keep their defaults.
  void render_quality(const json& r, const std::string& at, RenderQuality& out) {
    if (!r.is_object()) return error(at, "expected an object of render settings");
    // Borrows number() for the lookup, the limits and the error pointer. The trip through float
    // loses nothing for integers of this size, since a float holds whole numbers exactly up to
    // 2^24, so a default comes back unchanged when the key is missing or refused.
    auto whole = [&](const char* key, int& v, int lo, int hi) {
      float f = float(v);
      number(r, key, f, lo, hi, at);
      v = int(f);
    };
    auto flag = [&](const char* key, bool& v) {
      auto it = r.find(key);
      if (it == r.end()) return;
      if (!it->is_boolean()) return error(json_pointer_join(at, key), "expected true or false");
      v = it->get<bool>();
    };
    whole("shadow_resolution", out.shadow_resolution, 0, 1024);
    // The range check above cannot express a gap, so 1 to 127 is refused here: 0 and 128 pass,
    // while 64 is an error.
    if (out.shadow_resolution > 0 && out.shadow_resolution < 128) {
      error(json_pointer_join(at, "shadow_resolution"), "0 turns shadows off; otherwise at least 128");
    }
    whole("shadow_filter", out.shadow_filter, 0, 2);
    whole("shadowed_lights", out.shadowed_lights, 0, 8);
    whole("point_shadows", out.point_shadows, 0, 2);
    flag("bloom", out.bloom);
    flag("post_effects", out.post_effects);
    number(r, "render_scale", out.render_scale, 0.25, 1.0, at);
    whole("texture_anisotropy", out.texture_anisotropy, 1, 16);
    // Render settings are not covered by the root rule, so unknown keys are caught here. A new
    // setting needs both a line above that reads it and a name in this list, or it is reported as
    // unknown.
    for (auto it = r.begin(); it != r.end(); ++it) {
      static const char* known[] = {"shadow_resolution", "shadow_filter", "shadowed_lights", "point_shadows",
                                    "bloom", "post_effects", "render_scale", "texture_anisotropy"};
      if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }))
        error(json_pointer_join(at, it.key()), "unknown render setting");
    }
  }

  void units(const json& root) {
    auto it = root.find("advert_units");
    if (it == root.end()) return;
    if (!it->is_object()) return error("/advert_units", "expected an object of format -> unit identifier");
    // The keys are free, so any format name is accepted and only the values are checked. A bad
    // entry is skipped and the others are kept.
    for (auto u = it->begin(); u != it->end(); ++u) {
      if (!u->is_string()) {
        error(json_pointer_join("/advert_units", u.key()), "a unit identifier is a text");
        continue;
      }
      out_.advert_units[u.key()] = u->get<std::string>();
    }
  }

  void navigation(const json& root) {
    auto it = root.find("navigation");
    if (it == root.end()) return;
    if (!it->is_object()) return error("/navigation", "expected {\"cell_size\": metres}");
    // An unknown key is reported without stopping, and the two known ones are still read below.
    for (auto k = it->begin(); k != it->end(); ++k) {
      if (k.key() != "cell_size" && k.key() != "tile_size") {
        error(json_pointer_join("/navigation", k.key()), fmt::format("unknown key '{}'", k.key()));
      }
    }
    // The last argument places an error at /navigation/cell_size and not at the root.
    number(*it, "cell_size", out_.nav_cell_size, 0.02, 1, "/navigation");
    number(*it, "tile_size", out_.nav_tile_size, 0, 1000, "/navigation");
  }

  void input(const json& root) {
    auto it = root.find("input");
    if (it == root.end()) return;
    if (!it->is_object()) return error("/input", "expected {\"axes\": [...], \"buttons\": [...]}");
    // Axes and buttons are independent: if one list has the wrong type, the other is still read.
    if (auto axes = it->find("axes"); axes != it->end()) {
      if (!axes->is_array()) {
        error("/input/axes", "expected a list of axes");
      } else {
        for (size_t i = 0; i < axes->size(); ++i) axis((*axes)[i], fmt::format("/input/axes/{}", i));
      }
    }
    if (auto buttons = it->find("buttons"); buttons != it->end()) {
      if (!buttons->is_array()) {
        error("/input/buttons", "expected a list of buttons");
      } else {
        for (size_t i = 0; i < buttons->size(); ++i) button((*buttons)[i], fmt::format("/input/buttons/{}", i));
      }
    }
  }

  // A missing name or a bad source drops the axis. A bad number further down is reported, but the
  // axis is added with its default for that number.
  void axis(const json& a, const std::string& p) {
    if (!a.is_object() || !a.contains("name") || !a["name"].is_string()) return error(p, "an axis needs a \"name\"");
    AxisSetting s;
    s.name = a["name"].get<std::string>();
    // Read only as a text: the library's value() throws on any other type.
    if (auto it = a.find("source"); it != a.end() && !it->is_string()) {
      return error(p + "/source", "an axis source is a text (keys, mouse x, mouse y, mouse wheel)");
    }
    // By now the source is either absent or a text, so value() cannot throw; an absent one means
    // "keys".
    const std::string source = a.value("source", std::string("keys"));
    if (source == "keys") {
      s.source = AxisSetting::Source::Keys;
    } else if (source == "mouse x") {
      s.source = AxisSetting::Source::MouseX;
    } else if (source == "mouse y") {
      s.source = AxisSetting::Source::MouseY;
    } else if (source == "mouse wheel") {
      s.source = AxisSetting::Source::MouseWheel;
    } else {
      return error(p + "/source", fmt::format("unknown axis source '{}' (keys, mouse x, mouse y, mouse wheel)", source));
    }
    // Pairs each JSON key with the member of s that it fills, so one call to text() serves all
    // four. Each is optional and keeps its default when missing.
    for (auto [key, field] : {std::pair{"positive", &s.positive}, std::pair{"negative", &s.negative},
                              std::pair{"alt_positive", &s.alt_positive}, std::pair{"alt_negative", &s.alt_negative}}) {
      text(a, key, *field);
    }
    number(a, "sensitivity", s.sensitivity, 0, 1e6);
    number(a, "gravity", s.gravity, 0, 1e6);
    number(a, "dead", s.dead, 0, 1);
    if (a.contains("snap") && a["snap"].is_boolean()) s.snap = a["snap"].get<bool>();
    out_.axes.push_back(s);
  }

  void button(const json& b, const std::string& p) {
    if (!b.is_object() || !b.contains("name") || !b["name"].is_string() || !b.contains("keys") || !b["keys"].is_array())
      return error(p, "a button needs a \"name\" and a list of \"keys\"");
    ButtonSetting s;
    s.name = b["name"].get<std::string>();
    for (const json& k : b["keys"]) {
      if (k.is_string()) s.keys.push_back(k.get<std::string>());
    }
    out_.buttons.push_back(s);
  }

  // The folder is copied, while the settings and the error list are references that must outlive
  // the reader.
  std::string dir_;
  ProjectSettings& out_;
  LoadErrors& errors_;
};

}  // namespace

bool parse_project_settings(std::string_view text, const std::string& content_dir, ProjectSettings& out,
                            LoadErrors& errors) {
  // The error list may already hold problems from other files, so success is judged by whether it
  // grew during this call, not by whether it is empty.
  const size_t before = errors.size();
  json root;
  // After a syntax error there is no usable tree, so this problem is the only one reported.
  if (auto problem = parse_json(text, root)) {
    errors.push_back({kFile, problem->pointer, problem->message});
    return false;
  }
  Reader(content_dir, out, errors).read(root);
  return errors.size() == before;
}

bool load_project_settings(const std::string& content_dir, ProjectSettings& out, LoadErrors& errors) {
  std::string why;
  auto text = read_file((std::filesystem::path(content_dir) / kFile).string(), &why);
  if (!text) {
    // The reason given by read_file is preferred, and the general message covers the case where it
    // gave none.
    errors.push_back({kFile, "", why.empty() ? "file not found in " + content_dir : why});
    return false;
  }
  return parse_project_settings(*text, content_dir, out, errors);
}

}  // namespace engine
