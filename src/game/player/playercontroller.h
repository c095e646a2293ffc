#pragma once
// The first-person player controller: turns the move axes into motion of the player's
// capsule mover (walking, running, crouching, jumping, falling, climbing ladders), keeps the
// player's health (regeneration, damage, landing damage, the read-out and the pain overlay),
// plays the movement, jump, landing and hurt sounds, and feeds the weapon and head animators.
// Damage arrives as the named message "Damage" carrying the amount.
//
// The rig: this component, a CharacterMover, a playerrotate and a weaponselector on the
// player's object; the view (mycamera, usually also the main camera and the recoil camera
// with its camerarotate) as a child of it.
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/layer_mask.h"
#include "engine/math/types.h"
#include "engine/physics/character_mover.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/player/player_rig_parts.h"

namespace game {

class playercontroller final : public engine::Component {
  GAME_COMPONENT(playercontroller)

 public:
  using Clip = std::shared_ptr<engine::AudioClip>;
  static void describe(engine::TypeInfo<playercontroller>& t);

  // Fields in the order the scenes know them. Distances in metres, speeds in m/s, times in s.
  bool respondstoInput = true;             // false: no walking; falling, jumps and climbing go on
  engine::Ref<engine::SceneObject> mycamera;   // the view whose yaw sets the walking frame
  engine::Ref<engine::SceneObject> reference;  // the yaw object, made on creation
  float jumpHeight = 2.0f;                 // upward speed at take-off
  float jumpinterval = 1.5f;               // seconds after the last airborne frame before a jump
  float nextjump = 1.2f;                   // game time a jump must wait for
  float maxhitpoints = 1000.0f;            // regeneration runs below this
  float hitpoints = 1000.0f;
  float regen = 100.0f;                    // health per second while below maxhitpoints
  engine::Ref<engine::Text> healthtext;
  std::vector<Clip> hurtsounds;            // slot 0 holds the clip played last
  engine::Ref<engine::Image> painflashtexture;  // its opacity follows the health lost
  engine::Ref<engine::SceneObject> recoilCamera;  // gets "dorecoil" on every hit
  float gravity = 20.0f;                   // downward acceleration while airborne
  float speed = 4.0f;                      // ground speed now; set to normalspeed before the first frame
  float normalspeed = 4.0f;
  float runspeed = 8.0f;
  float crouchspeed = 1.0f;
  float crouchHeight = 1.0f;               // capsule height while crouching
  bool crouching = false;
  float normalHeight = 2.0f;               // capsule height while standing
  float camerahighposition = 1.75f;        // view height while standing (local)
  float cameralowposition = 0.9f;          // view height while crouching (local)
  float cameranewpositionY = 0.0f;         // view height worked out this frame
  engine::Vec3 cameranewposition{0, 0, 0}; // view local position written this frame
  float cameranextposition = 1.75f;        // view height being approached; camerahighposition before the first frame
  float dampTime = 2.0f;                   // damping of the animators' "speed"
  engine::Vec3 forward{0, 0, 1};           // horizontal walking frame of this frame
  engine::Vec3 moveDirection{0, 0, 0};     // velocity handed to the mover
  engine::Vec3 right{0, 0, 0};
  engine::Vec3 localvelocity{0, 0, 0};     // the mover's velocity in the player's own axes
  bool climbladder = false;                // set by a ladder volume
  engine::Vec3 ladderposition{0, 0, 0};    // where the climb pulls towards; set by a ladder volume
  engine::Vec3 ladderforward{0, 0, 0};     // the ladder's facing; set by a ladder volume
  engine::Vec3 climbdirection{0, 0, 0};    // travel for positive "Vertical"; set by a ladder volume
  float climbspeed = 2.0f;
  bool canclimb = true;                    // false while crouching on the ground
  engine::Vec3 addVector{0, 0, 0};         // pull towards ladderposition
  bool running = false;
  bool canrun = true;                      // false while crouching
  engine::Ref<engine::AudioSource> myAudioSource;   // movement loops and the take-off sound
  engine::Ref<engine::AudioSource> myAudioSource2;  // hurt, landing and leaving-the-ground sounds
  Clip walkloop, runloop, crouchloop, climbloop;
  Clip jumpclip, landclip;
  engine::Vec3 targetDirection{0, 0, 0};   // normalised wish direction of this frame
  bool canrun2 = true;                     // false while crouching
  engine::Vec3 targetVelocity{0, 0, 0};
  float falldamage = 0.0f;                 // landing damage factor; 0: falls never hurt
  float airTime = 0.0f;                    // seconds airborne since last grounded or climbing
  float falltreshold = 2.0f;               // air time above which a landing hurts
  bool prevGrounded = false;
  engine::Ref<engine::SceneObject> Deadplayer;  // copied in where the player dies
  engine::Ref<engine::SceneObject> weaponroot;
  engine::Ref<engine::Animator> weaponanimator;  // found on weaponroot on creation
  engine::Ref<engine::SceneObject> head;
  engine::Ref<engine::Animator> headanimator;    // found on head on creation
  engine::LayerMask mask = engine::kNothingMask; // layers that block a change of posture
  engine::Ref<engine::CharacterMover> controller;  // found on this object on creation
  engine::Ref<playerrotate> rotatescript;          // found on this object on creation
  engine::Ref<weaponselector> inventory;           // found on this object on creation
  float nextcheck = 0.0f;                  // game time before which no landing sound plays

  // Also the receiver of the named message "Damage".
  void Damage(float damage);
  // Crouches or stands up when nothing on `mask` is within 2.2 m above the player.
  void crouchcheck();

 protected:
  void on_create() override;
  void on_start() override;
  void on_frame() override;

 private:
  void find_parts();
  void report_missing();
  void walking_frame();
  void climbing_step(float v);
  void walking_step(float h, float v, bool grounded);
  void grounded_sounds();
  void die();
  void set_animators_bool(const char* name, bool value);
  void after_move(bool was_grounded);
  void show_health();
  void play_hurt_sound();

  bool reported_missing_ = false;
  bool warned_no_input_ = false;
  bool warned_no_physics_ = false;
  bool warned_dead_player_ = false;
  bool warned_hurt_sounds_ = false;
};

}  // namespace game
