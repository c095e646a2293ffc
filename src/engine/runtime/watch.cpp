/*
 * Turns watch texts into specs, checks them, and samples the named fields while the game runs. The
 * steps build on one another: parse_watches only splits text, check_watch_fields needs the filled
 * type registry, and check_watch_paths needs a world with its scene loaded. The checks return
 * messages and change nothing. The Watcher finds types and fields once, when it is made, but looks
 * objects up again after a scene load or when one has gone, because objects come and go while
 * types stay.
 */
#include "engine/runtime/watch.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/field_text.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/trace.h"
#include "engine/core/type_registry.h"
#include "engine/math/quat.h"

namespace engine {
namespace {

// Counts the single-letter inserts, deletions and replacements that turn `a` into `b`; case
// matters. One row of the usual table is enough: after pass i, row[j] is the distance from the
// first i letters of `a` to the first j of `b`. "cat" to "cart" gives 1, and an empty `a` gives
// the length of `b`.
size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten: the old value is the diagonal neighbour of the next
      // column.
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Starts with a space and is empty when nothing is near, so callers can append it directly:
// "posision" gives " (did you mean 'position'?)" if that name is on offer.
std::string offer(std::string_view wanted, const std::vector<std::string>& names) {
  const auto near = closest_names(wanted, names);
  if (near.empty()) return "";
  std::string out;
  for (const auto& n : near) out += (out.empty() ? "" : ", ") + fmt::format("'{}'", n);
  return " (did you mean " + out + "?)";
}

// The live, loaded objects' paths, in creation order.
std::vector<std::string> object_paths(const World& world) {
  std::vector<std::string> out;
  for (const SceneObject* o : world.objects()) {
    if (!o->hidden() && !o->destroy_pending()) out.push_back(object_path(*o));
  }
  return out;
}

// Where several live objects share a path, the first in the world's list wins. A path is built for
// each live object passed on the way, so callers avoid needless lookups.
SceneObject* find_by_path(const World& world, std::string_view path) {
  for (SceneObject* o : world.objects()) {
    if (!o->hidden() && !o->destroy_pending() && object_path(*o) == path) return o;
  }
  return nullptr;
}

nlohmann::json json_of(const FieldValue& v, FieldKind kind) {
  if (auto* b = v.as<bool>()) return *b;
  if (auto* i = v.as<int64_t>()) return *i;
  // A Float field is written as the value a float can hold, so 0.1 appears as 0.10000000149011612.
  if (auto* d = v.as<double>()) return kind == FieldKind::Float ? double(float(*d)) : *d;
  if (auto* s = v.as<std::string>()) return *s;
  if (auto* v2 = v.as<glm::vec2>()) return {v2->x, v2->y};
  if (auto* v3 = v.as<glm::vec3>()) return {v3->x, v3->y, v3->z};
  if (auto* v4 = v.as<glm::vec4>()) return {v4->x, v4->y, v4->z, v4->w};
  // Rotations come out as three Euler angles, not as four quaternion components.
  if (auto* q = v.as<glm::quat>()) {
    const Vec3 e = euler_angles(*q);
    return {e.x, e.y, e.z};
  }
  if (auto* l = v.as<FieldList>()) {
    nlohmann::json out = nlohmann::json::array();
    // The elements are converted under the list's own kind, so the float rounding above reaches
    // them too.
    for (const auto& e : *l) out.push_back(json_of(e, kind));
    return out;
  }
  const std::string text = field_text(v, kind);
  // Strings have returned above, so a string field holding the word "none" stays a string and only
  // other kinds become null.
  if (text == "none") return nullptr;
  return text;
}

}  // namespace

// The limit is max(2, length / 3) edits, in whole numbers: a wanted name of 5 letters allows 2,
// one of 12 allows 4.
std::vector<std::string> closest_names(std::string_view wanted, const std::vector<std::string>& names) {
  // A slip of about a third of the name, at least two letters.
  const size_t limit = std::max<size_t>(2, wanted.size() / 3);
  std::vector<std::pair<size_t, std::string>> near;
  for (const auto& n : names) {
    const size_t d = edit_distance(wanted, n);
    // A name that occurs twice is offered once, so it cannot use up two of the three places.
    if (d <= limit && std::none_of(near.begin(), near.end(), [&](const auto& p) { return p.second == n; })) {
      near.emplace_back(d, n);
    }
  }
  // Stable, so names at the same distance keep the order they were given in.
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (size_t i = 0; i < near.size() && i < 3; ++i) out.push_back(near[i].second);
  return out;
}

// All or nothing: the first bad item ends the parse, and the good ones before it are not returned.
std::optional<std::vector<WatchSpec>> parse_watches(std::string_view list, std::string& error) {
  std::vector<WatchSpec> out;
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    const std::string_view item = list.substr(start, comma == list.npos ? list.npos : comma - start);
    // The last colon splits off the path, so a path may itself hold colons and dots, though not
    // commas. In "Level/Player:Transform.position" the colon is at 12 and the first dot after it
    // at 22, which leaves "Transform" and "position".
    const size_t colon = item.rfind(':');
    const size_t dot = colon == item.npos ? item.npos : item.find('.', colon);
    // An empty item has no colon and fails here, so an empty list or a trailing comma is an error.
    if (colon == item.npos || colon == 0 || dot == item.npos || dot == colon + 1 || dot + 1 == item.size()) {
      error = fmt::format("'{}' is not a watch: write PATH:Type.field, e.g. 'Level/Player:Transform.position'", item);
      return std::nullopt;
    }
    out.push_back({std::string(item.substr(0, colon)), std::string(item.substr(colon + 1, dot - colon - 1)),
                   std::string(item.substr(dot + 1))});
    if (comma == list.npos) break;
    start = comma + 1;
  }
  return out;
}

std::vector<std::string> check_watch_fields(const std::vector<WatchSpec>& specs) {
  std::vector<std::string> problems;
  const auto& registry = TypeRegistry::instance();
  for (const WatchSpec& s : specs) {
    const TypeInfoBase* type = registry.find(s.type);
    if (!type) {
      std::vector<std::string> names;
      for (const auto* t : registry.all()) names.push_back(t->name);
      problems.push_back(fmt::format("watch '{}': no component type '{}'{}", s.label(), s.type, offer(s.type, names)));
      // Without a type there is no field to look up, so a spec yields at most one problem here.
      continue;
    }
    if (!type->find_field(s.field)) {
      std::vector<std::string> names;
      for (const auto* f : type->all_fields()) names.push_back(f->name);
      problems.push_back(
          fmt::format("watch '{}': {} has no field '{}'{}", s.label(), s.type, s.field, offer(s.field, names)));
    }
  }
  return problems;
}

std::vector<std::string> check_watch_paths(const World& world, const std::vector<WatchSpec>& specs) {
  std::vector<std::string> problems;
  std::vector<std::string> paths;
  for (const WatchSpec& s : specs) {
    SceneObject* o = find_by_path(world, s.path);
    if (!o) {
      // The paths are gathered at the first miss and kept for later ones.
      if (paths.empty()) paths = object_paths(world);
      problems.push_back(fmt::format("watch '{}': no object '{}' in the start scene{}", s.label(), s.path,
                                     offer(s.path, paths)));
      continue;
    }
    const TypeInfoBase* type = TypeRegistry::instance().find(s.type);
    // A component of a derived type counts, as it does when the Watcher samples.
    const bool has = type && std::any_of(o->components().begin(), o->components().end(), [&](const auto& c) {
                       const TypeInfoBase* t = TypeRegistry::instance().of(*c);
                       return t && t->is_a(*type);
                     });
    // An unknown type is passed over, since check_watch_fields reports it.
    if (type && !has) problems.push_back(fmt::format("watch '{}': '{}' has no {}", s.label(), s.path, s.type));
  }
  return problems;
}

// Raising `every` to at least 1 keeps the remainder in after_routines from dividing by zero.
Watcher::Watcher(std::vector<WatchSpec> specs, int every, std::unique_ptr<std::ofstream> file)
    : every_(std::max(1, every)), file_(std::move(file)) {
  for (auto& s : specs) {
    Watch w;
    w.type = TypeRegistry::instance().find(s.type);
    w.field = w.type ? w.type->find_field(s.field) : nullptr;
    // Moved last, because the lookups above still read the spec's names.
    w.request = std::move(s);
    watches_.push_back(std::move(w));
  }
}

// Replaces the held object, with nothing if the path names none. Only a lookup after a load may
// warn; the repeated ones while sampling stay silent.
void Watcher::resolve(World& world, Watch& w, bool after_load) {
  w.object = Ref<SceneObject>(find_by_path(world, w.request.path));
  // An object destroyed during a level reads as nothing until one of that path comes.
  if (!w.object.get() && after_load && !w.warned) {
    w.warned = true;
    log_warningf("watch '{}': no object '{}' in this scene", w.request.label(), w.request.path);
  }
}

void Watcher::after_routines(World& world) {
  const Time& time = world.time();
  // Comes before the interval test, so objects are looked up, and warnings given, on the first
  // frame after a load even if that frame is not sampled.
  if (time.level_load_time != loaded_at_) {
    loaded_at_ = time.level_load_time;
    for (Watch& w : watches_) {
      w.warned = false;
      resolve(world, w, true);
    }
  }
  // Counts from frame 1: an interval of 10 samples frames 1, 11 and 21.
  if ((time.frame - 1) % uint64_t(every_) != 0) return;
  nlohmann::json line;
  if (file_) line = {{"frame", time.frame}, {"time", time.time}, {"values", nlohmann::json::object()}};
  for (Watch& w : watches_) {
    if (!w.object.get() || w.object->destroy_pending()) resolve(world, w, false);
    SceneObject* o = w.object.get();
    const Component* c = nullptr;
    if (o && w.type) {
      for (const auto& comp : o->components()) {
        const TypeInfoBase* t = TypeRegistry::instance().of(*comp);
        // The first component that fits is taken, so further ones of the same type on the object
        // are not watched.
        if (t && t->is_a(*w.type)) {
          c = comp.get();
          break;
        }
      }
    }
    if (file_) {
      // A missing object, component or field is written as null, so the key is present on each
      // line.
      line["values"][w.request.label()] = c && w.field ? json_of(w.field->get(*c), w.field->type.kind) : nlohmann::json();
    } else {
      const std::string value = c && w.field ? field_text(w.field->get(*c), w.field->type.kind) : "(nothing)";
      log_line(LogLevel::Trace, fmt::format("watch: '{}' {}.{} = {}", w.request.path, w.request.type, w.request.field, value));
    }
  }
  // Flushed line by line, so the samples so far can be read while the game still runs.
  if (file_) *file_ << line.dump() << "\n" << std::flush;
}

}  // namespace engine
