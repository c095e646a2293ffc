/*
 * Builds the short-lived sights and sounds of shots and blasts out of boxes, spheres and point
 * lights. A spawn function makes its root object through effect, which sets how long it lasts,
 * then places it and adds shapes and lights to it. Colours reach the shapes as a Look, whose glow
 * goes to the material's emission. Nothing is kept between calls and the caller gets no handle
 * back.
 */
#include "game/kit/shot_effects.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include <glm/trigonometric.hpp>

#include "engine/math/quat.h"
#include "engine/math/vector.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/kit/fleeting_effect.h"

namespace game {

using engine::Vec3;

namespace {

// A shape given only a colour does not glow, since glow starts at zero; the blood and the impact
// marks rely on that.
struct Look {
  glm::vec4 color;
  Vec3 glow{0.0f};
};

engine::SceneObject& effect(engine::World& world, const char* name, float lifetime, float hold = 0.0f,
                            engine::Transform* parent = nullptr) {
  engine::SceneObject& o = world.create_object(name, parent);
  auto& f = o.add_component<FleetingEffect>();
  f.lifetime = lifetime;
  f.holdFor = hold;
  return o;
}

// A shape of its own under `parent`, with a material so that it can glow and fade.
void shape(engine::SceneObject& parent, engine::MeshKind mesh, const Vec3& at, const engine::Quat& turn,
           const Vec3& size, const Look& look) {
  engine::SceneObject& o = parent.world().create_object(parent.name() + " Part", &parent.transform());
  o.transform().set_local_position(at);
  o.transform().set_local_rotation(turn);
  o.transform().set_local_scale(size);
  auto& r = o.add_component<engine::Renderer>();
  r.mesh = mesh;
  r.color = look.color;
  // Each shape has a material of its own, so a change to one shape's colour leaves the others as
  // they are.
  auto m = std::make_shared<engine::Material>();
  m->set_color(look.color);
  m->set_color("_EmissionColor", glm::vec4(look.glow, 1.0f));
  r.set_shared_material(std::move(m));
}

void light(engine::SceneObject& o, const glm::vec4& color, float intensity, float range) {
  auto& l = o.add_component<engine::Light>();
  l.type = engine::LightType::Point;
  l.color = color;
  l.intensity = intensity;
  l.range = range;
}

const engine::Quat kNoTurn{1.0f, 0.0f, 0.0f, 0.0f};

engine::Quat roll(float degrees) { return engine::Quat(glm::radians(Vec3(0.0f, 0.0f, degrees))); }

}  // namespace

void spawn_muzzle_flash(engine::World& world, engine::SceneObject& gun, const Vec3& local_muzzle, float size) {
  engine::SceneObject& o = effect(world, "MuzzleFlash", 0.06f, 0.02f, &gun.transform());
  o.transform().set_local_position(local_muzzle);
  const Look hot{{1.0f, 0.8f, 0.4f, 0.75f}, {1.4f, 0.9f, 0.35f}};
  // Two crossed blades read as a star from behind the gun.
  shape(o, engine::MeshKind::Box, Vec3(0.0f), roll(20.0f), Vec3(0.09f, 0.022f, 0.005f) * size, hot);
  // 20 and -70 degrees are a right angle apart, which makes the cross.
  shape(o, engine::MeshKind::Box, Vec3(0.0f), roll(-70.0f), Vec3(0.07f, 0.018f, 0.005f) * size, hot);
  shape(o, engine::MeshKind::Sphere, Vec3(0.0f), kNoTurn, Vec3(0.035f) * size, {{1.0f, 0.95f, 0.8f, 0.9f}, {2, 2, 1.5f}});
  light(o, {1.0f, 0.75f, 0.4f, 1.0f}, 1.2f * size, 4.0f);
}

void spawn_tracer(engine::World& world, const Vec3& from, const Vec3& to) {
  const Vec3 along = to - from;
  const float length = engine::magnitude(along);
  // This also keeps a zero length from reaching the division by length below.
  if (length < 0.3f) return;
  engine::SceneObject& o = effect(world, "Tracer", 0.07f);
  // The box is centred on its object, so it sits halfway and is stretched to the full length along
  // its local z: from 0 to 10 m it is centred at 5.
  o.transform().set_position(from + along * 0.5f);
  o.transform().set_rotation(engine::look_rotation(along / length));
  shape(o, engine::MeshKind::Box, Vec3(0.0f), kNoTurn, Vec3(0.012f, 0.012f, length),
        {{1.0f, 0.9f, 0.6f, 0.7f}, {1.2f, 1.0f, 0.6f}});
}

void spawn_impact(engine::World& world, const Vec3& point, const Vec3& normal, bool flesh) {
  // A normal of zero length becomes straight up, so the offsets and look_rotation below have a
  // unit direction to work with.
  const Vec3 n = engine::magnitude(normal) > 0.5f ? engine::normalise(normal) : Vec3(0.0f, 1.0f, 0.0f);
  if (flesh) {
    engine::SceneObject& o = effect(world, "BloodPuff", 0.35f, 0.05f);
    o.transform().set_position(point + n * 0.05f);
    shape(o, engine::MeshKind::Sphere, Vec3(0.0f), kNoTurn, Vec3(0.22f), {{0.55f, 0.02f, 0.02f, 0.8f}});
    // The puff's object is not turned, so the world direction n serves as a local offset too.
    shape(o, engine::MeshKind::Sphere, n * 0.12f, kNoTurn, Vec3(0.1f), {{0.35f, 0.0f, 0.0f, 0.9f}});
    return;
  }
  engine::SceneObject& mark = effect(world, "ImpactMark", 6.0f, 4.5f);
  mark.transform().set_position(point + n * 0.006f);
  mark.transform().set_rotation(engine::look_rotation(n));
  shape(mark, engine::MeshKind::Box, Vec3(0.0f), roll(45.0f), Vec3(0.12f, 0.12f, 0.008f),
        {{0.04f, 0.035f, 0.03f, 0.92f}});
  // Thicker than the square before it, so it shows on top: centred 0.006 m off the surface, this
  // box reaches 0.011 m out and the other 0.010 m.
  shape(mark, engine::MeshKind::Box, Vec3(0.0f), kNoTurn, Vec3(0.07f, 0.07f, 0.01f), {{0.0f, 0.0f, 0.0f, 0.95f}});
  engine::SceneObject& dust = effect(world, "ImpactDust", 0.4f);
  dust.transform().set_position(point + n * 0.12f);
  shape(dust, engine::MeshKind::Sphere, Vec3(0.0f), kNoTurn, Vec3(0.18f), {{0.55f, 0.52f, 0.48f, 0.45f}});
  shape(dust, engine::MeshKind::Sphere, n * 0.14f, kNoTurn, Vec3(0.1f), {{0.6f, 0.58f, 0.55f, 0.35f}});
  light(dust, {1.0f, 0.8f, 0.5f, 1.0f}, 0.6f, 1.5f);  // the spark of the hit
}

void spawn_blast(engine::World& world, const Vec3& at, const std::shared_ptr<engine::AudioClip>& bang,
                 float strength) {
  // The floor keeps a zero or negative strength from giving empty or inverted shapes: s is then
  // 0.1, and the outer flash has a scale of 0.16.
  const float s = std::max(strength, 0.1f);
  if (bang) {
    // The bang outlives the flash: it has an object of its own for the clip's length.
    engine::SceneObject& sound = effect(world, "Blast", float(bang->length()) + 0.1f);
    sound.transform().set_position(at);
    auto& source = sound.add_component<engine::AudioSource>();
    source.spatial_blend = 1.0f;
    source.min_distance = 3.0f;
    source.max_distance = 80.0f;
    source.play_once(bang);
  }
  engine::SceneObject& flash = effect(world, "BlastFlash", 0.55f, 0.08f);
  flash.transform().set_position(at + Vec3(0.0f, 0.4f, 0.0f));
  shape(flash, engine::MeshKind::Sphere, Vec3(0.0f), kNoTurn, Vec3(1.6f * s),
        {{1.0f, 0.55f, 0.15f, 0.85f}, {1.5f, 0.7f, 0.2f}});
  shape(flash, engine::MeshKind::Sphere, Vec3(0.0f), kNoTurn, Vec3(0.9f * s), {{1.0f, 0.9f, 0.6f, 0.9f}, {2, 1.6f, 1}});
  light(flash, {1.0f, 0.6f, 0.25f, 1.0f}, 8.0f * s, 14.0f * s);
  engine::SceneObject& shake = world.create_object("BlastShake");
  shake.transform().set_position(at);
  // Swing and reach both grow with the strength: at 2 they are 6 degrees and 40.
  auto& wobble = shake.add_component<ViewShake>();
  wobble.degrees = 3.0f * s;
  wobble.reach = 20.0f * s;
}

}  // namespace game
