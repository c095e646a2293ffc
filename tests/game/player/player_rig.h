/*
 * Builds a complete player in a test world, steps it frame by frame and records the sounds it
 * starts. Rig makes its objects deferred, wires the controller's fields by hand and only then runs
 * creation for the whole list, so start-up code finds its references set. Tests steer the player
 * through the input source and the public pointers, then step with frame() or the helpers built on
 * it. Each such step ends in SoundLog::poll, which is how sounds reach the log; stepping the world
 * directly leaves out that poll.
 */
#pragma once
// A small test level for the player rig: a floor, the player (capsule mover, controller,
// body look, weapon selector, two audio sources), its view (main camera with the camera
// look) and weapon, a head, the health read-out and pain overlay, a body left behind at
// death, and clips with names to tell them apart. Input comes from a TestInputSource.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/project_settings.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/math/quat.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/player/player_rig_parts.h"
#include "game/player/playercontroller.h"
#include "support/test_world.h"

namespace player_test {

using namespace engine;
using game::camerarotate;
using game::playercontroller;
using game::playerrotate;
using game::weaponselector;

inline std::shared_ptr<AudioClip> named_clip(const std::string& name, double seconds) {
  const int rate = 8000;
  // The length in samples is seconds times rate, so 0.1 s gives 800 samples. The constant non-zero
  // sample value keeps the clip from being silent.
  return std::make_shared<AudioClip>(name, rate, 1, std::vector<int16_t>(size_t(seconds * rate), 1000));
}

// Every clip started on a source, one-shots and main clip alike, in order: "frame clip".
class SoundLog {
 public:
  // The order of these calls sets the source numbers that count() takes.
  void watch(AudioSource& source) { sources_.emplace_back(&source); }
  // Notes a voice at the first poll that sees it. A voice that starts and is gone again between
  // two polls leaves no line.
  void poll(uint64_t frame) {
    for (size_t i = 0; i < sources_.size(); ++i) {
      if (!sources_[i]) continue;  // gone with the player
      AudioSource& s = *sources_[i];
      const auto note = [&](const AudioSource::Voice& v) {
        // The insert runs before the clip test, so a voice first seen without a clip is marked as
        // seen and gets no line later.
        if (seen_.insert({i, v.serial}).second && v.clip) lines.push_back({frame, i, v.clip->name});
      };
      if (s.main_voice()) note(*s.main_voice());
      for (const auto& v : s.one_shots()) note(v);
    }
  }
  struct Line {
    uint64_t frame;
    size_t source;  // index in watch order
    std::string clip;
  };
  // With a negative source the clip is counted over all sources. The sign is tested before the
  // cast, so -1 is not turned into a huge index.
  int count(const std::string& clip, int source = -1) const {
    int n = 0;
    for (const Line& l : lines) n += l.clip == clip && (source < 0 || size_t(source) == l.source);
    return n;
  }
  std::vector<Line> lines;

 private:
  // Entries stay in place when their source is destroyed, so the other indices keep their meaning.
  std::vector<Ref<AudioSource>> sources_;
  // Watch index and voice serial together, so equal serials on two sources stay apart.
  std::set<std::pair<size_t, uint64_t>> seen_;
};

struct RigOptions {
  Vec3 start{0, 0.05f, 0};  // the player's feet
  bool crouching = false;
  // Clips are named hurt0, hurt1 and so on; 0 and 1 give the short lists that the controller
  // treats specially.
  int hurt_sounds = 3;
};

class Rig {
 public:
  explicit Rig(const RigOptions& o = {}) : tw(1.0f / 60.0f) {
    tw.settings();
    Input& input = Input::install(tw.world());
    // The input service owns the source; this pointer only borrows it.
    keys = &input.set_source(std::make_unique<TestInputSource>());
    physics = &Physics::install(tw.world());
    tw->add_service(std::make_unique<Audio>());
    // Centred half a metre down and 1 m thick, so its top lies at y = 0.
    floor = &box("Floor", {0, -0.5f, 0}, {60, 1, 60});

    World& w = tw.world();
    player = &w.create_object_deferred("Player");
    player->transform().set_position(o.start);
    mover = &attach<CharacterMover>(*player);
    // With the centre at half the height, the capsule's bottom is at the object's origin: height 2
    // gives centre 1, height 1 gives 0.5. That is why the player's position can be read as its
    // feet.
    const float height = o.crouching ? 1.0f : 2.0f;
    mover->set_height(height);
    mover->set_center({0, height / 2, 0});
    rotate = &attach<playerrotate>(*player);
    inventory = &attach<weaponselector>(*player);
    loops = &attach<AudioSource>(*player);
    voice = &attach<AudioSource>(*player);
    pc = &attach<playercontroller>(*player);

    view = &child("View", *player, {0, 1.75f, 0});
    attach<Camera>(*view).main = true;
    look = &attach<camerarotate>(*view);
    weaponroot = &child("WeaponRoot", *view, {0.3f, -0.3f, 0.5f});
    weapon = &child("Pistol", *weaponroot, {0, 0, 0});
    inventory->weapons = {weapon};
    head = &child("Head", *player, {0, 1.7f, 0});
    for (SceneObject* o2 : {weaponroot, head}) {
      attach<Animator>(*o2).set_controller(std::make_shared<AnimatorParameterSet>(
          std::vector<AnimatorParameter>{{"jump", AnimatorParameterType::Bool},
                                         {"grounded", AnimatorParameterType::Bool},
                                         {"speed", AnimatorParameterType::Float}},
          1));
    }
    SceneObject& hud = w.create_object_deferred("HUD");
    created.push_back(&hud);
    health = &attach<Text>(child("Health", hud, {0, 0, 0}));
    pain = &attach<Image>(child("Pain", hud, {0, 0, 0}));
    dead = &w.create_object_deferred("DeadBody");
    // An inactive template; the controller gets it as Deadplayer and tests tell it from the body
    // left at death by its pointer.
    dead->set_active(false);
    created.push_back(dead);

    walk = named_clip("walk", 1);
    run = named_clip("run", 1);
    crouch = named_clip("crouch", 1);
    climb = named_clip("climb", 1);
    jump = named_clip("jump", 0.1);
    land = named_clip("land", 0.1);
    for (int i = 0; i < o.hurt_sounds; ++i) hurt.push_back(named_clip("hurt" + std::to_string(i), 0.2));

    pc->mycamera = view;
    pc->recoilCamera = view;
    pc->healthtext = health;
    pc->painflashtexture = pain;
    pc->myAudioSource = loops;
    pc->myAudioSource2 = voice;
    pc->walkloop = walk;
    pc->runloop = run;
    pc->crouchloop = crouch;
    pc->climbloop = climb;
    pc->jumpclip = jump;
    pc->landclip = land;
    pc->hurtsounds = hurt;
    pc->Deadplayer = dead;
    pc->weaponroot = weaponroot;
    pc->head = head;
    // Has to agree with the capsule height chosen above from the same option.
    pc->crouching = o.crouching;

    // The children were added while they were built, so the player goes in at the front to be
    // created before them.
    created.insert(created.begin(), player);
    w.run_creation(created);
    // Makes the loop source number 0 and the second source number 1, as the tests' count() calls
    // expect.
    sounds.watch(*loops);
    sounds.watch(*voice);
  }

  template <typename T>
  static T& attach(SceneObject& o) {
    return static_cast<T&>(o.attach_component(std::make_unique<T>(), false));
  }
  // For use during construction only: it adds to the list that the constructor hands to
  // run_creation once. The parent is set first so that the position is taken relative to it.
  SceneObject& child(const std::string& name, SceneObject& parent, Vec3 local) {
    SceneObject& c = tw.world().create_object_deferred(name);
    c.transform().set_parent(&parent.transform(), false);
    c.transform().set_local_position(local);
    created.push_back(&c);
    return c;
  }
  // Takes the full size, not half extents, and may be called on a finished rig, as the ceiling
  // test does.
  BoxCollider& box(const std::string& name, Vec3 centre, Vec3 size, int layer = 0) {
    SceneObject& o = tw.make(name);
    o.set_layer(layer);
    o.transform().set_position(centre);
    auto& c = o.add_component<BoxCollider>();
    c.set_size(size);
    return c;
  }

  void frame() {
    tw.frame();
    sounds.poll(tw->time().frame);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void run_for(double seconds) {
    // Half a second takes 30 frames. The small slack in the loop keeps rounding in the summed time
    // from adding one more.
    const double end = tw->time().time + seconds;
    while (tw->time().time + 1e-9 < end) frame();
  }
  // Lets the player drop onto the floor and the start-up landing pass.
  void settle() { run_for(1.3); }

  Vec3 feet() const { return player->transform().position(); }
  float horizontal_speed() const { return std::hypot(mover->velocity().x, mover->velocity().z); }

  // Declared first and so destroyed last, after the log's references into the world.
  testing_support::TestWorld tw;
  TestInputSource* keys = nullptr;
  Physics* physics = nullptr;
  BoxCollider* floor = nullptr;
  std::vector<SceneObject*> created;
  SceneObject* player = nullptr;
  SceneObject* view = nullptr;
  SceneObject* weaponroot = nullptr;
  SceneObject* weapon = nullptr;
  SceneObject* head = nullptr;
  SceneObject* dead = nullptr;
  CharacterMover* mover = nullptr;
  playerrotate* rotate = nullptr;
  weaponselector* inventory = nullptr;
  camerarotate* look = nullptr;
  AudioSource* loops = nullptr;
  AudioSource* voice = nullptr;
  playercontroller* pc = nullptr;
  Text* health = nullptr;
  Image* pain = nullptr;
  std::shared_ptr<AudioClip> walk, run, crouch, climb, jump, land;
  std::vector<std::shared_ptr<AudioClip>> hurt;
  SoundLog sounds;
};

}  // namespace player_test
