#pragma once
// The kit player's walker: a capsule character mover driven by named inputs. NPC perception
// reads its posture, lean and the last drop time.
//
// Controls (the project's named axes and buttons, plus three keys the scene may rebind):
//   "Horizontal", "Vertical"  strafe and walk, along the object's own yaw
//   "Jump"    pressed: jump when standing on ground; from a crouch or prone, stand up instead
//   "Crouch"  pressed: crouch, or stand up from a crouch; from prone, rise to a crouch
//   "Sprint"  held: run while walking forwards, standing, on the ground
//   proneKey ("z")  pressed: lie down, or get up (to standing, else to a crouch where a ceiling
//                   is too low)
//   leanLeftKey ("q"), leanRightKey ("x")  held: lean around a corner (standing or crouched, on
//                   the ground, not sprinting); a wall beside the head limits the lean
// Standing up needs head room: under a low ceiling the walker stays down.
//
// The object's position is the capsule's centre; the eye sits at a quarter of the capsule's
// height above it (where NPCs look for the player's eye). Posture changes resize the capsule
// at once, keeping the feet where they are; the eye follows smoothly.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/input/keys.h"
#include "engine/math/types.h"
#include "engine/physics/character_mover.h"

namespace game {

class LadderVolume;
class EdgeClimbVolume;

class PlayerWalker : public engine::Component {
  GAME_COMPONENT(PlayerWalker)

 public:
  static void describe(engine::TypeInfo<PlayerWalker>& t);

  // State NPCs read.
  bool crouched = false;
  bool prone = false;
  bool sprintActive = false;
  float leanAmt = 0;                         // signed: < 0 leaning left, > 0 right [Limit: -1..1]
  engine::Ref<engine::Transform> leanObj;    // the point a leaning player looks around a corner from;
                                             // made as a child of the player when the scene sets none
  double dropTime = -100;                    // game time of the last drop of a carried object
  // Controls are ignored (a dead player): no walking, jumping or posture change, the lean
  // eases back; gravity and the volumes still act, so a player who dies in the air falls.
  bool movementLocked = false;

  // Settings.
  float walkSpeed = 4.0f;      // m/s [Limit: >= 0]
  float sprintSpeed = 7.0f;    // m/s [Limit: >= 0]
  float crouchSpeed = 2.0f;    // m/s [Limit: >= 0]
  float proneSpeed = 1.0f;     // m/s [Limit: >= 0]
  float jumpSpeed = 5.0f;      // upward speed at take-off, m/s [Limit: >= 0]
  float gravity = 20.0f;       // m/s^2 while airborne [Limit: >= 0]
  float standHeight = 2.0f;    // capsule heights, m [Limit: > 0]
  float crouchHeight = 1.2f;
  float proneHeight = 0.9f;
  float eyeSpeed = 4.0f;       // how fast the eye follows a posture change, m/s [Limit: > 0]
  float leanDistance = 0.5f;   // sideways offset of the eye at full lean, m [Limit: >= 0]
  float leanSpeed = 4.0f;      // lean units per second [Limit: > 0]
  std::string proneKey = "z";
  std::string leanLeftKey = "q";
  std::string leanRightKey = "x";

  // The capsule this walker moves (on the same object); null until found.
  engine::CharacterMover* capsule() const;
  // Height of the capsule, 0 without one.
  float capsule_height() const;

  // Where the camera goes: the lean object when there is one, else the eye point with the lean.
  engine::Vec3 eye_position() const;
  bool grounded() const { return grounded_; }
  float vertical_speed() const { return vertical_speed_; }
  bool climbing() const;

  // Records that the player let go of a carried object now (NPCs ignore shots for a moment).
  void NoteDrop();

  // Called by the kit's volumes from their trigger events.
  void enter_ladder(LadderVolume& ladder);
  void leave_ladder(LadderVolume& ladder);
  void enter_edge_climb(EdgeClimbVolume& volume);
  void leave_edge_climb(EdgeClimbVolume& volume);

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  struct Controls {
    float horizontal = 0, vertical = 0;
    bool jump = false, crouch = false, sprint = false, prone = false, lean_left = false, lean_right = false;
  };
  Controls read_controls();
  void change_posture(const Controls& c, engine::CharacterMover& mover, bool& jump_used);
  bool set_posture(bool want_crouched, bool want_prone, engine::CharacterMover& mover);
  float height_for(bool is_crouched, bool is_prone, const engine::CharacterMover& mover) const;
  void update_lean(const Controls& c, engine::CharacterMover& mover, float dt);
  void place_lean_object();
  float ladder_speed() const;
  float edge_push_speed() const;

  float vertical_speed_ = 0;
  bool grounded_ = false;
  float eye_offset_ = 0;  // smoothed eye height above the object's position
  bool eye_set_ = false;
  std::vector<engine::Ref<LadderVolume>> ladders_;
  std::vector<engine::Ref<EdgeClimbVolume>> edge_climbs_;
  bool warned_no_capsule_ = false;
  bool warned_keys_ = false;
  // A key name parsed, kept until the name changes (controls are read every frame).
  struct ParsedKey {
    std::string name;
    std::optional<engine::Key> key;
    bool parsed = false;
  };
  static std::optional<engine::Key> key_of(const std::string& name, ParsedKey& cache);
  ParsedKey prone_key_, lean_left_key_, lean_right_key_;
};

}  // namespace game
