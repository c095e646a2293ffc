/*
 * Compares the components of the visible objects with snapshots from earlier frames and writes a
 * trace line where a value changed. after_routines passes them one by one to State::look, which
 * fetches the component's snapshot from a Table and lets its ramps decide whether to write. The
 * main camera and the cursor belong to the world as a whole, so look_camera handles them
 * separately. The frame number ties it together: a lookup stamps its entry, and the pruning at the
 * end drops entries without this frame's stamp, so it must follow all the looks.
 */
#include "engine/runtime/trace_observer.h"

#include <fmt/format.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh.h"
#include "engine/runtime/trace_ramp.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Blend-shape weights run 0..100: a shape counts as shown past half way.
constexpr float kBlendHalf = 50.0f;

// Each value has a ramp of its own, so a long volume fade does not hold back a change of pitch.
struct SourceSnap {
  TraceRamp<float> volume, pitch;
  TraceRamp<bool> loop;
};
struct TextSnap {
  TraceRamp<std::string> text;
};
struct ImageSnap {
  TraceRamp<std::shared_ptr<Sprite>> sprite;
  TraceRamp<float> alpha;
};
struct LightSnap {
  TraceRamp<float> intensity;
  TraceRamp<glm::vec4> color;
};
struct RendererSnap {
  TraceRamp<glm::vec4> emission;
};
// `set` only serves to notice that the controller was replaced. `params` runs parallel to the
// set's parameters, by index; the slots of triggers stay unused.
struct AnimSnap {
  const AnimatorParameterSet* set = nullptr;
  std::vector<TraceRamp<float>> params;
};
// Keeps only the side of the half-way mark each shape was on, so a weight moving within one half
// writes nothing.
struct MeshSnap {
  std::vector<bool> shown;
  bool seen = false;
};
struct CameraSnap {
  TraceRamp<float> fov;
};

// The snapshots of one kind of component, by component; an entry whose component is gone
// (or whose address a new one took) starts again.
template <typename Snap>
class Table {
 public:
  // The address is only the key; the Ref tells whether the entry still belongs to this component.
  // A newly made entry has an empty Ref, so a first look and a reused address take the same path
  // to a fresh snapshot. The returned reference survives later insertions into the map, but not
  // the pruning of its entry.
  Snap& at(Component& c, uint64_t frame) {
    auto& e = map_[&c];
    if (e.ref.get() != &c) e = Entry{Ref<Component>(&c), Snap{}, frame};
    e.seen = frame;
    return e.snap;
  }
  // Erases what was not looked at in `frame`: components that are gone, but also those of hidden
  // objects or of a trace kind that is off.
  void prune(uint64_t frame) {
    std::erase_if(map_, [frame](const auto& kv) { return kv.second.seen != frame; });
  }

 private:
  struct Entry {
    Ref<Component> ref;
    Snap snap;
    uint64_t seen = 0;
  };
  std::unordered_map<const Component*, Entry> map_;
};

// Escapes line breaks, quotes and backslashes, so that a text of several lines stays on one trace
// line and its end can be told: say "hi" becomes "say \"hi\"".
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '\n') out += "\\n";
    else if (ch == '"' || ch == '\\') out += std::string("\\") + ch;
    else out += ch;
  }
  return out + "\"";
}

// Four significant digits per channel: 0.123456 is written as 0.1235. The comparison is made on
// the full values, so two successive lines can read the same.
std::string colour(const glm::vec4& c) { return fmt::format("[{:.4g}, {:.4g}, {:.4g}, {:.4g}]", c.x, c.y, c.z, c.w); }

}  // namespace

struct TraceObserver::State {
  Table<SourceSnap> sources;
  Table<TextSnap> texts;
  Table<ImageSnap> images;
  Table<LightSnap> lights;
  Table<RendererSnap> renderers;
  Table<AnimSnap> animators;
  Table<MeshSnap> meshes;
  Table<CameraSnap> cameras;
  Ref<Component> main_camera;
  // Needed beside main_camera, since an empty Ref can mean either that nobody has looked yet or
  // that there was no camera.
  bool camera_seen = false;
  TraceRamp<bool> cursor_locked;

  void look(Component& c, uint64_t frame, int every);
  void look_camera(World& world);
};

TraceObserver::TraceObserver() : state_(std::make_unique<State>()) {}
TraceObserver::~TraceObserver() = default;

// A component takes the first branch whose type fits and whose trace kind is on. If its kind is
// off, its entry is not stamped and gets pruned, so once the kind is turned on the next look is a
// first look again and writes nothing.
void TraceObserver::State::look(Component& c, uint64_t frame, int every) {
  const SceneObject& o = c.object();
  if (auto* s = dynamic_cast<AudioSource*>(&c); s && trace_on(TraceKind::Audio)) {
    SourceSnap& snap = sources.at(c, frame);
    // With no interval, volumes of 1, 0.9, 0.8 and 0.8 on four frames from the first look write
    // "vol 0.9" on the second and "vol 0.8" on the fourth, when the value has held still. A single
    // jump writes one line.
    if (snap.volume.update(s->volume, frame, every)) trace_object(TraceKind::Audio, o, fmt::format("vol {:.4g}", s->volume));
    if (snap.pitch.update(s->pitch, frame, every)) trace_object(TraceKind::Audio, o, fmt::format("pitch {:.4g}", s->pitch));
    if (snap.loop.update(s->loop, frame, every)) trace_object(TraceKind::Audio, o, s->loop ? "loop on" : "loop off");
  } else if (auto* t = dynamic_cast<Text*>(&c); t && trace_on(TraceKind::Text)) {
    if (texts.at(c, frame).text.update(t->text, frame, every)) trace_object(TraceKind::Text, o, "text " + quoted(t->text));
  } else if (auto* i = dynamic_cast<Image*>(&c); i && trace_on(TraceKind::Text)) {
    ImageSnap& snap = images.at(c, frame);
    if (snap.sprite.update(i->sprite, frame, every)) {
      trace_object(TraceKind::Text, o, i->sprite ? fmt::format("sprite '{}'", i->sprite->path) : "sprite none");
    }
    const float alpha = i->drawn_alpha();
    if (snap.alpha.update(alpha, frame, every)) trace_object(TraceKind::Text, o, fmt::format("alpha {:.4g}", alpha));
  } else if (auto* l = dynamic_cast<Light*>(&c); l && trace_on(TraceKind::Lights)) {
    LightSnap& snap = lights.at(c, frame);
    if (snap.intensity.update(l->intensity, frame, every)) {
      trace_object(TraceKind::Lights, o, fmt::format("light intensity {:.4g}", l->intensity));
    }
    if (snap.color.update(l->color, frame, every)) trace_object(TraceKind::Lights, o, "light colour " + colour(l->color));
  } else if (auto* r = dynamic_cast<Renderer*>(&c); r && trace_on(TraceKind::Lights)) {
    // The drawn material: asking for the renderer's own copy would make one.
    const glm::vec4 e = r->drawn_material() ? r->drawn_material()->get_color("_EmissionColor") : glm::vec4(0, 0, 0, 1);
    // A renderer without a material counts as opaque black, so gaining or losing a material is
    // written only if its emission differs from that.
    if (renderers.at(c, frame).emission.update(e, frame, every)) trace_object(TraceKind::Lights, o, "emission " + colour(e));
  } else if (auto* a = dynamic_cast<Animator*>(&c); a && trace_on(TraceKind::Anim)) {
    AnimSnap& snap = animators.at(c, frame);
    if (snap.set != a->controller().get()) {  // a new set starts from its defaults: no change to report
      snap.set = a->controller().get();
      // The ramps are sized only here, so the loop below relies on a set keeping its number of
      // parameters while it is in place.
      snap.params.assign(snap.set ? snap.set->parameters().size() : 0, {});
    }
    if (!snap.set) return;
    const auto& params = snap.set->parameters();
    for (size_t k = 0; k < params.size(); ++k) {
      const AnimatorParameter& p = params[k];
      // Ints and bools are carried as floats too, so one kind of ramp serves all the parameters;
      // the type is looked at again when the line is written.
      float v = 0;
      switch (p.type) {
        case AnimatorParameterType::Int: v = float(a->get_int(p.name)); break;
        case AnimatorParameterType::Float: v = a->get_float(p.name); break;
        case AnimatorParameterType::Bool: v = a->get_bool(p.name) ? 1.0f : 0.0f; break;
        case AnimatorParameterType::Trigger: continue;  // traced when set: a trigger is consumed within the frame
      }
      if (snap.params[k].update(v, frame, every)) {
        trace_object(TraceKind::Anim, o, p.type == AnimatorParameterType::Bool
                                              ? fmt::format("param '{}' {}", p.name, v != 0 ? "true" : "false")
                                              : fmt::format("param '{}' {:.4g}", p.name, v));
      }
    }
  } else if (auto* m = dynamic_cast<SkinnedMesh*>(&c); m && trace_on(TraceKind::Anim)) {
    MeshSnap& snap = meshes.at(c, frame);
    const auto& weights = m->blend_shape_weights();
    if (snap.shown.size() != weights.size()) snap.shown.assign(weights.size(), false);
    for (size_t k = 0; k < weights.size(); ++k) {
      // The test is strict: a weight of exactly 50 counts as below, so going from 50 to 50.1
      // writes "above" and going back writes "below".
      const bool shown = weights[k] > kBlendHalf;
      if (snap.seen && shown != snap.shown[k]) {
        trace_object(TraceKind::Anim, o, fmt::format("blend shape '{}' {} half ({:.4g})", m->blend_shape_name(int(k)),
                                                     shown ? "above" : "below", weights[k]));
      }
      snap.shown[k] = shown;
    }
    // Set after the loop, so the whole first look is silent, even for shapes that start above
    // half.
    snap.seen = true;
  } else if (auto* cam = dynamic_cast<Camera*>(&c); cam && trace_on(TraceKind::Camera)) {
    if (cameras.at(c, frame).fov.update(cam->field_of_view(), frame, every)) {
      trace_object(TraceKind::Camera, o, fmt::format("fov {:.4g}", cam->field_of_view()));
    }
  }
}

void TraceObserver::State::look_camera(World& world) {
  // The first active main camera, found as main_camera() finds it but without its warning,
  // which would change the run's own log.
  Camera* main = nullptr;
  for (Camera* c : world.find_components<Camera>()) {
    if (c->main) {
      main = c;
      break;
    }
  }
  // A world that starts without a camera has not switched to none.
  if (camera_seen ? main != main_camera.get() : main != nullptr) {
    // On the first look only a camera that was found gets here; later looks also get here when the
    // main camera has given way to none.
    if (main) trace_object(TraceKind::Camera, main->object(), "is the main camera");
    else trace_write(TraceKind::Camera, "no main camera");
  }
  main_camera = Ref<Component>(main);
  camera_seen = true;
  if (auto* input = world.find_service<Input>()) {
    const bool locked = input->cursor_lock() == CursorLock::Locked;
    // The interval of 0 limits a cursor that flips on successive frames to its first change and
    // the state it settles in.
    if (cursor_locked.update(locked, world.time().frame, 0)) {
      trace_write(TraceKind::Camera, locked ? "cursor locked" : "cursor free");
    }
  }
}

void TraceObserver::after_routines(World& world) {
  if (!tracing_any()) return;
  const uint64_t frame = world.time().frame;
  const int every = trace_every();
  for (SceneObject* o : world.objects()) {
    // A hidden object's snapshots are pruned below, so what changed while it was hidden is not
    // written when it shows again.
    if (o->hidden()) continue;
    for (const auto& c : o->components()) state_->look(*c, frame, every);
  }
  if (trace_on(TraceKind::Camera)) state_->look_camera(world);
  state_->sources.prune(frame);
  state_->texts.prune(frame);
  state_->images.prune(frame);
  state_->lights.prune(frame);
  state_->renderers.prune(frame);
  state_->animators.prune(frame);
  state_->meshes.prune(frame);
  state_->cameras.prune(frame);
}

}  // namespace engine
