/*
 * Turns scene and template JSON into engine objects in several passes. The first walk creates the
 * objects, collects their ids and queues component entries and named parents; later passes link
 * the parents, check the depth, set the fields and order the result. Fields wait until then
 * because a reference may name an object further down in the file. Text and file loading both end
 * in load_parsed, which returns the finished list or discards everything created. An entry with a
 * template goes through find_template, which runs a separate loader on that file and keeps the
 * result in a store held by the world.
 */
#include "engine/scene/scene_loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/instantiate.h"
#include "engine/core/project_settings.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/io/atomic_file.h"
#include "engine/math/quat.h"
#include "engine/scene/field_value_parser.h"
#include "engine/io/json_reader.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Loaded templates live for the world's life as hidden objects.
class TemplateStore : public WorldService {
 public:
  // Keyed by template name; std::less<> lets find_template look up a string_view without building
  // a string. An entry is written only after a load succeeded, so a failed template is tried again
  // at the next request.
  std::map<std::string, Ref<SceneObject>, std::less<>> roots;
  std::vector<std::string> loading;  // the chain being loaded now, to refuse cycles
};

TemplateStore& templates_of(World& world) {
  if (TemplateStore* t = world.find_service<TemplateStore>()) return *t;
  return world.add_service(std::make_unique<TemplateStore>());
}

// Ids as the scene's references spell them: an object's own id, or "instance/part" for a part of a
// template instance.
struct IdSpace {
  IdMap objects;
};

// A component whose fields are still to be set. `j` points into the parsed document, so the json
// root must stay alive and unchanged until apply_fields has run.
struct PendingComponent {
  Component* component;
  const TypeInfoBase* info;
  const json* j;
  std::string pointer;
};

// A "parent" key kept until all objects exist, so it may name an object that comes later in the
// file or a template part such as "player/cam".
struct PendingParent {
  SceneObject* object;
  std::string parent_id;
  std::string pointer;
};

constexpr std::string_view kRootKeys[] = {"format", "objects"};
const JsonObjectRule kRootRule{"a scene file holds a JSON object with \"format\" and \"objects\"", kRootKeys,
                               [](std::string_view key) { return fmt::format("unknown key '{}'", key); }};
// A key that load_object learns to read must be listed here too, or the rule reports it as unknown
// and the whole load fails.
constexpr std::string_view kObjectKeys[] = {"id",       "name",     "tag",   "layer",    "active",     "position",
                                            "rotation", "scale",    "template", "components", "children", "parent",
                                            "parts"};
const JsonObjectRule kObjectRule{"an object entry must be a JSON object", kObjectKeys, [](std::string_view key) {
                                   return fmt::format("unknown key '{}' in an object", key);
                                 }};

// Loads one file and is used once: ids, pending work and created objects gather in its members
// during load_root. Errors are appended to the caller's list and rarely stop the walk, so one run
// can report many problems; the caller decides from that list whether to keep `created`.
class Loader {
 public:
  Loader(World& world, std::string file, LoadErrors& errors)
      : world_(world),
        settings_(world.find_service<ProjectSettings>()),
        assets_(world.find_service<Assets>()),
        file_(std::move(file)),
        errors_(errors) {}

  // Holds every object made so far, copied template parts included, even when load_root stops
  // early. The caller needs the full list to discard them after an error.
  std::vector<SceneObject*> created;

  void load_root(const json& root) {
    report(object_problems(root, "", kRootRule));
    if (!root.is_object()) return;
    auto format = root.find("format");
    if (format == root.end() || !format->is_number_integer()) {
      // A missing version is reported but the walk goes on to find further problems; a different
      // version stops it, since the rest may follow other rules.
      error("/format", fmt::format("missing format version (expected {})", kSceneFormatVersion));
    } else if (format->get<int64_t>() != kSceneFormatVersion) {
      return error("/format", fmt::format("format version {} is not supported (expected {})", format->dump(),
                                          kSceneFormatVersion));
    }
    auto objects = root.find("objects");
    if (objects == root.end() || !objects->is_array()) return error("/objects", "expected a list of objects");
    for (size_t i = 0; i < objects->size(); ++i) {
      load_object((*objects)[i], fmt::format("/objects/{}", i), nullptr);
    }
    // The order of these steps matters. Linking refuses cycles, which the depth check needs in
    // order to end; the depth check in turn bounds the recursion in order_parents_first.
    resolve_parents();
    if (!depth_within_limit()) return;
    apply_fields();
    order_parents_first();
  }

  // Null both for no root and for more than one, which find_template reports as the same error.
  SceneObject* single_root() const {
    SceneObject* root = nullptr;
    for (SceneObject* o : created) {
      if (!o->transform().parent()) {
        if (root) return nullptr;
        root = o;
      }
    }
    return root;
  }

 private:
  void error(const std::string& pointer, std::string message) {
    errors_.push_back({file_, pointer, std::move(message)});
  }
  void report(std::vector<JsonProblem> problems) {
    for (JsonProblem& p : problems) error(p.pointer, std::move(p.message));
  }

  // ---------------------------------------------------------------- objects

  void load_object(const json& j, const std::string& p, Transform* parent) {
    report(object_problems(j, p, kObjectRule));
    if (!j.is_object()) return;
    std::string id, name = "Object";  // neither a name nor an id given
    if (auto it = j.find("id"); it != j.end()) {
      if (!it->is_string() || it->get<std::string>().empty()) {
        error(p + "/id", "the id must be a non-empty text");
      } else {
        id = it->get<std::string>();
      }
    }
    if (auto it = j.find("name"); it != j.end()) {
      if (it->is_string()) {
        name = it->get<std::string>();
      } else {
        error(p + "/name", "the name must be a text");
      }
    } else if (!id.empty()) {
      name = id;
    }

    SceneObject* obj = nullptr;
    const SceneObject* tpl_original = nullptr;
    std::string tpl_name;
    const bool from_template = j.contains("template");
    if (from_template) {
      const json& t = j["template"];
      if (!t.is_string()) return error(p + "/template", "the template must be named by a text");
      SceneObject* tpl = find_template(world_, t.get<std::string>(), errors_);
      if (!tpl) return error(p + "/template", fmt::format("template '{}' could not be loaded", t.get<std::string>()));
      InstantiateOptions options;
      options.parent = parent;
      std::vector<SceneObject*> made;
      obj = &instantiate_deferred(*tpl, options, made);
      tpl_original = tpl;
      tpl_name = t.get<std::string>();
      // The copy starts at the template root's own local placement, so an instance without
      // "position" or "rotation" keeps the template's; the keys read further down replace it.
      obj->transform().set_local_position(tpl->transform().local_position());
      obj->transform().set_local_rotation(tpl->transform().local_rotation());
      created.insert(created.end(), made.begin(), made.end());
      if (j.contains("name")) obj->set_name(name);  // otherwise the template's own name
      // Written even when the entry has no id, so that the instance does not go by an id from the
      // template file.
      obj->set_file_id(id);
    } else {
      obj = &world_.create_object_deferred(name, id);
      created.push_back(obj);
      if (parent) obj->transform().set_parent(parent, false);
    }

    // Only objects with an entry of their own get a pointer here. Parts copied from a template
    // have none, so depth_within_limit climbs from them to their instance.
    where_[obj] = p;
    if (!id.empty()) {
      // The first holder of an id keeps it. A second one is an error, and the parts of that second
      // instance are not named either.
      if (ids_.objects.count(id)) {
        error(p + "/id", fmt::format("duplicate id '{}'", id));
      } else {
        ids_.objects[id] = obj;
        if (tpl_original) name_template_parts(*tpl_original, *obj, id);
      }
    }
    if (auto it = j.find("tag"); it != j.end()) {
      if (!it->is_string()) {
        error(p + "/tag", "the tag must be a text");
      } else if (settings_ && !settings_->has_tag(it->get<std::string>())) {
        error(p + "/tag", fmt::format("unknown tag '{}' (add it to the project's tags)", it->get<std::string>()));
      } else {
        obj->set_tag(it->get<std::string>());
      }
    }
    if (auto it = j.find("layer"); it != j.end()) parse_layer(*it, p + "/layer", *obj);
    if (auto it = j.find("active"); it != j.end()) {
      if (it->is_boolean()) {
        obj->set_active(it->get<bool>());
      } else {
        error(p + "/active", "expected true or false");
      }
    }
    Transform& tr = obj->transform();
    if (auto it = j.find("position"); it != j.end()) {
      if (auto v = values_.vec_of<3>(*it, p + "/position")) tr.set_local_position({(*v)[0], (*v)[1], (*v)[2]});
    }
    if (auto it = j.find("rotation"); it != j.end()) {
      if (auto v = values_.vec_of<3>(*it, p + "/rotation")) tr.set_local_rotation(euler(Vec3((*v)[0], (*v)[1], (*v)[2])));
    }
    if (auto it = j.find("scale"); it != j.end()) {
      if (auto v = values_.vec_of<3>(*it, p + "/scale")) tr.set_local_scale({(*v)[0], (*v)[1], (*v)[2]});
    }
    if (auto it = j.find("parent"); it != j.end()) {
      if (parent) {
        error(p + "/parent", "a nested object cannot name another parent");
      } else if (!it->is_string()) {
        error(p + "/parent", "the parent must be named by its id");
      } else {
        parents_.push_back({obj, it->get<std::string>(), p + "/parent"});
      }
    }
    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) {
        error(p + "/components", "expected a list of components");
      } else {
        for (size_t i = 0; i < it->size(); ++i) load_component((*it)[i], fmt::format("{}/components/{}", p, i), *obj,
                                                               from_template);
      }
    }
    if (auto it = j.find("parts"); it != j.end()) {
      if (!tpl_original) {
        error(p + "/parts", "only a template instance has parts to change");
      } else {
        load_parts(*it, p + "/parts", *tpl_original, *obj, tpl_name);
      }
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) {
        error(p + "/children", "expected a list of objects");
      } else {
        for (size_t i = 0; i < it->size(); ++i) load_object((*it)[i], fmt::format("{}/children/{}", p, i), &tr);
      }
    }
  }

  // The parts of a template instance that have ids in the template file (unique there) are
  // named "instance/part" in the scene, so the scene can wire them: {"object": "player/cam"}.
  // The copy has the original's shape, child for child.
  void name_template_parts(const SceneObject& original, SceneObject& copy, const std::string& instance) {
    const Transform& from = original.transform();
    Transform& to = copy.transform();
    for (int i = 0; i < from.child_count() && i < to.child_count(); ++i) {
      const SceneObject& o = from.child(i)->object();
      SceneObject& c = to.child(i)->object();
      if (!o.file_id().empty()) ids_.objects.try_emplace(instance + "/" + o.file_id(), &c);
      name_template_parts(o, c, instance);
    }
  }

  // "parts": {"<part id>": {"components": [...]}} changes fields of the components a part of
  // the template already has, as the instance's own "components" do for its root; a part
  // gains no components this way.
  void load_parts(const json& parts, const std::string& p, const SceneObject& original, SceneObject& copy,
                  const std::string& tpl_name) {
    if (!parts.is_object()) return error(p, "expected an object of part ids, each {\"components\": [...]}");
    for (auto it = parts.begin(); it != parts.end(); ++it) {
      const std::string pp = json_pointer_join(p, it.key());
      SceneObject* part = find_part(original, copy, it.key());
      // Parts are searched below the root only, so the template root's own id finds nothing here
      // and gets a message that points to the instance's "components".
      if (!part) {
        error(pp, it.key() == original.file_id()
                      ? fmt::format("'{}' is the template's root: change it in the instance's own \"components\"",
                                    it.key())
                      : fmt::format("template '{}' has no part with id '{}'", tpl_name, it.key()));
        continue;
      }
      if (!it->is_object()) {
        error(pp, "expected {\"components\": [...]}");
        continue;
      }
      for (auto k = it->begin(); k != it->end(); ++k) {
        if (k.key() != "components") {
          error(json_pointer_join(pp, k.key()),
                fmt::format("unknown key '{}' in a part (a part lists only \"components\")", k.key()));
        }
      }
      auto comps = it->find("components");
      if (comps == it->end()) continue;
      if (!comps->is_array()) {
        error(pp + "/components", "expected a list of components");
        continue;
      }
      for (size_t i = 0; i < comps->size(); ++i) {
        load_part_component((*comps)[i], fmt::format("{}/components/{}", pp, i), *part, it.key());
      }
    }
  }

  // The copy of the template's part with that id, found in the order name_template_parts
  // names them, so "player/cam" and the part "cam" are the same object.
  SceneObject* find_part(const SceneObject& original, SceneObject& copy, const std::string& part_id) {
    const Transform& from = original.transform();
    Transform& to = copy.transform();
    for (int i = 0; i < from.child_count() && i < to.child_count(); ++i) {
      const SceneObject& o = from.child(i)->object();
      SceneObject& c = to.child(i)->object();
      if (o.file_id() == part_id) return &c;
      if (SceneObject* deeper = find_part(o, c, part_id)) return deeper;
    }
    return nullptr;
  }

  void load_part_component(const json& j, const std::string& p, SceneObject& part, const std::string& part_id) {
    if (!j.is_object()) return error(p, "a component entry must be a JSON object");
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) return error(p + "/type", "a component needs its \"type\"");
    const std::string type_name = type->get<std::string>();
    const TypeInfoBase* info = TypeRegistry::instance().find(type_name);
    if (!info) return error(p + "/type", fmt::format("unknown component type '{}'", type_name));
    // The transform is taken from the object directly instead of being searched for by type. For
    // other types the first component of exactly that type is the target, as `!target` stops later
    // matches from replacing it.
    Component* target = type_name == "Transform" ? &part.transform() : nullptr;
    for (const auto& c : part.components()) {
      if (!target && TypeRegistry::instance().of(*c) == info) target = c.get();
    }
    if (!target) return error(p + "/type", fmt::format("part '{}' has no {} component to change", part_id, type_name));
    pending_.push_back({target, info, &j, p});
  }

  // Takes a number from 0 to 31 or a name from the project's layers: 8 is set directly, "Player"
  // becomes the index that the settings give for it, and 32 is an error.
  void parse_layer(const json& j, const std::string& p, SceneObject& obj) {
    if (j.is_number_integer()) {
      const int64_t l = j.get<int64_t>();
      if (l < 0 || l > 31) return error(p, fmt::format("layer {} is outside its limits 0..31", l));
      obj.set_layer(int(l));
    } else if (j.is_string()) {
      auto l = settings_ ? settings_->layer_index(j.get<std::string>()) : std::nullopt;
      if (!l) return error(p, fmt::format("unknown layer '{}' (add it to the project's layers)", j.get<std::string>()));
      obj.set_layer(*l);
    } else {
      error(p, "the layer must be a layer name or a number 0..31");
    }
  }

  // Picks or creates the component and queues its fields. On a plain object each entry attaches a
  // new component, except "Transform", which addresses the one the object has. On a template
  // instance an entry first looks for an existing component of the same type, so two entries for
  // one template component both write to it and the later value stays.
  void load_component(const json& j, const std::string& p, SceneObject& obj, bool override_existing) {
    if (!j.is_object()) return error(p, "a component entry must be a JSON object");
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) return error(p + "/type", "a component needs its \"type\"");
    const std::string type_name = type->get<std::string>();
    const TypeInfoBase* info = TypeRegistry::instance().find(type_name);
    if (!info) return error(p + "/type", fmt::format("unknown component type '{}'", type_name));
    Component* target = nullptr;
    if (type_name == "Transform") {
      target = &obj.transform();
    } else if (override_existing) {
      // A template instance overrides the fields of the template's own component of that type.
      for (const auto& c : obj.components()) {
        const TypeInfoBase* ci = TypeRegistry::instance().of(*c);
        if (ci == info) {
          target = c.get();
          break;
        }
      }
    }
    if (!target) {
      if (!info->create) return error(p + "/type", fmt::format("'{}' is abstract and cannot be placed", type_name));
      target = &obj.attach_component(info->create(), false);
    }
    pending_.push_back({target, info, &j, p});
  }

  // Links are made one at a time, so each cycle check sees the links before it. If "a" names
  // parent "b" and "b" names parent "a", the first link puts a under b; for the second, a is
  // already a child of b and the link is refused.
  void resolve_parents() {
    for (const PendingParent& pp : parents_) {
      auto it = ids_.objects.find(pp.parent_id);
      if (it == ids_.objects.end()) {
        error(pp.pointer, fmt::format("no object with id '{}'", pp.parent_id));
        continue;
      }
      Transform& parent = it->second->transform();
      if (parent.is_child_of(pp.object->transform())) {
        error(pp.pointer, fmt::format("parent cycle: '{}' would be its own ancestor through '{}'",
                                      pp.object->file_id().empty() ? pp.object->name() : pp.object->file_id(),
                                      pp.parent_id));
        continue;
      }
      pp.object->transform().set_parent(&parent, false);
    }
  }

  // The depth of every object made, each parent chain walked once.
  bool depth_within_limit() {
    std::map<const Transform*, int> depth;
    std::vector<const Transform*> path;
    for (SceneObject* o : created) {
      path.clear();
      int base = 0;
      // Climbs until it meets a transform of known depth or passes the root. For root > A > B,
      // starting at B, the path is B, A, root, and the reverse loop stores root 1, A 2, B 3.
      // Another child of A then stops at A with base 2 and gets 3. A depth of 100 passes and 101
      // is an error.
      for (const Transform* t = &o->transform(); t; t = t->parent()) {
        if (auto it = depth.find(t); it != depth.end()) {
          base = it->second;
          break;
        }
        path.push_back(t);
      }
      for (auto it = path.rbegin(); it != path.rend(); ++it) depth[*it] = ++base;
      if (base > kMaxObjectDepth) {
        const SceneObject* at = o;  // objects copied from a template report at their instance
        while (!where_.count(at) && at->transform().parent()) at = &at->transform().parent()->object();
        error(where_.count(at) ? where_[at] : "/objects",
              fmt::format("objects nest more than {} levels deep here (children, parents named by id and templates "
                          "count alike)",
                          kMaxObjectDepth));
        return false;
      }
    }
    return true;
  }

  // Rebuilds `created` by walking down from each root. If "b" names "a" as its parent but stands
  // first in the file, the list [b, a] becomes [a, b], which is the order LoadedObjects promises.
  void order_parents_first() {
    std::vector<SceneObject*> ordered;
    ordered.reserve(created.size());
    std::function<void(SceneObject*)> visit = [&](SceneObject* o) {
      ordered.push_back(o);
      for (Transform* c : o->transform().children()) visit(&c->object());
    };
    for (SceneObject* o : created) {
      if (!o->transform().parent()) visit(o);
    }
    created = std::move(ordered);
  }

  // ---------------------------------------------------------------- fields

  void apply_fields() {
    for (const PendingComponent& pc : pending_) {
      const json& j = *pc.j;
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type") continue;
        const std::string fp = json_pointer_join(pc.pointer, it.key());
        const FieldInfo* f = pc.info->find_field(it.key());
        if (!f) {
          error(fp, fmt::format("{} has no field '{}'", pc.info->name, it.key()));
          continue;
        }
        FieldValue v;
        if (!values_.parse_value(it.value(), f->type, fp, v)) continue;
        if (!f->set(*pc.component, v)) error(fp, fmt::format("the value does not fit field '{}'", f->name));
      }
    }
  }

  World& world_;
  const ProjectSettings* settings_;
  Assets* assets_;
  std::string file_;
  LoadErrors& errors_;
  IdSpace ids_;
  std::map<const SceneObject*, std::string> where_;  // the JSON pointer of each object entry
  // Must stay declared after file_, errors_ and ids_: members are initialized in declaration order
  // and this initializer uses all of them.
  FieldValueParser values_{world_, file_, errors_, ids_.objects};
  std::vector<PendingComponent> pending_;
  std::vector<PendingParent> parents_;
};

// One error anywhere is enough to discard all the objects, including those whose entries were
// fine.
LoadedObjects load_parsed(World& world, const json& root, const std::string& file_label) {
  LoadedObjects result;
  Loader loader(world, file_label, result.errors);
  loader.load_root(root);
  if (!result.errors.empty()) {
    world.discard_unstarted(loader.created);
  } else {
    result.objects = std::move(loader.created);
  }
  return result;
}

}  // namespace

LoadedObjects load_scene_text(World& world, std::string_view text, const std::string& file_label) {
  json root;
  if (auto problem = parse_json(text, root)) {
    LoadedObjects result;
    result.errors.push_back({file_label, problem->pointer, problem->message});
    return result;
  }
  return load_parsed(world, root, file_label);
}

LoadedObjects load_scene_file(World& world, const std::string& path, const std::string& file_label) {
  std::string why;
  auto text = read_file(path, &why);
  if (!text) {
    LoadedObjects result;
    result.errors.push_back({file_label, "", why.empty() ? "file not found" : why});
    return result;
  }
  return load_scene_text(world, *text, file_label);
}

SceneObject* find_template(World& world, std::string_view name, LoadErrors& errors) {
  TemplateStore& store = templates_of(world);
  // A stored reference that has become null counts as not loaded; the template is read again and
  // its entry overwritten at the end.
  if (auto it = store.roots.find(name); it != store.roots.end() && it->second) return it->second.get();
  const std::string label = "templates/" + std::string(name) + ".json";
  // `loading` names the templates that are being read right now. If "a" contains "b" and "b"
  // contains "a", the chain is [a, b] when "a" is asked for again, and the request is refused
  // instead of recursing without end.
  if (std::find(store.loading.begin(), store.loading.end(), name) != store.loading.end()) {
    errors.push_back({label, "", fmt::format("template '{}' includes itself", name)});
    return nullptr;
  }
  if (!is_content_path(label) || name.find('/') != std::string_view::npos) {
    errors.push_back({label, "", fmt::format("'{}' is not a template name", name)});
    return nullptr;
  }
  const Assets* assets = world.find_service<Assets>();
  if (!assets) {
    errors.push_back({label, "", "templates cannot be loaded here (no content folder)"});
    return nullptr;
  }
  std::string why;
  const std::string full = (std::filesystem::path(assets->content_root()) / label).string();
  auto text = read_file(full, &why);
  if (!text) {
    errors.push_back({label, "", why.empty() ? "template file not found" : why});
    return nullptr;
  }
  // Checked after the read, so a file that does not exist is reported as missing and not as lying
  // outside; nothing is parsed before this check passes.
  if (!resolves_inside(assets->content_root(), full)) {
    errors.push_back({label, "", "the template file leads out of the content folder (a symbolic link?)"});
    return nullptr;
  }
  json root;
  if (auto problem = parse_json(*text, root)) {
    errors.push_back({label, problem->pointer, problem->message});
    return nullptr;
  }
  store.loading.emplace_back(name);
  // A list of its own lets this template be judged by its own problems, even if the caller's list
  // already holds some. They are copied to the caller afterwards, so a fault in a nested template
  // reaches the scene's error list.
  LoadErrors local;
  Loader loader(world, label, local);
  loader.load_root(root);
  store.loading.pop_back();
  SceneObject* tpl = local.empty() ? loader.single_root() : nullptr;
  if (local.empty() && !tpl) local.push_back({label, "/objects", "a template holds exactly one root object"});
  if (!local.empty()) {
    world.discard_unstarted(loader.created);
    errors.insert(errors.end(), local.begin(), local.end());
    return nullptr;
  }
  // The root is marked hidden before run_creation is called on the template's objects.
  world.set_hidden(*tpl);
  world.run_creation(loader.created);
  store.roots[std::string(name)] = tpl;
  return tpl;
}

}  // namespace engine
