/*
 * Moves a character capsule from input once a frame: first posture, then speed and vertical
 * motion, then lean and eye height. The order matters, because posture picks the speed, and the
 * lean and eye need the place the move ended at. The move also refreshes grounded_, so posture,
 * sprint and jump are decided on the previous frame's answer. Ladder and edge volumes are listed
 * by the enter and leave calls and tested for being live at each use.
 */
#include "game/kit/player_walker.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/math/scalar.h"
#include "engine/math/vector.h"
#include "engine/physics/physics.h"
#include "game/kit/kit_volumes.h"

namespace game {

using engine::Vec3;

namespace {
constexpr float kGroundStick = 1.0f;  // m/s down while grounded, so slopes and steps keep contact
constexpr float kHeadRadius = 0.2f;   // room the head needs beside it when leaning, m

Vec3 flat_forward(const engine::Transform& t) {
  // Flattened and normalised again, so a tilted transform does not shorten the walking direction.
  Vec3 f = t.forward();
  f.y = 0.0f;
  return engine::normalise(f);
}
// +x right of a flat forward, left-handed with +y up.
Vec3 right_of_flat(const Vec3& f) { return Vec3(f.z, 0.0f, -f.x); }

template <typename V>
void remove_volume(std::vector<engine::Ref<V>>& list, const V& v) {
  // Expired references go too, since a volume whose object is destroyed sends no leave event.
  std::erase_if(list, [&](const engine::Ref<V>& r) { return !r || r.get() == &v; });
}
template <typename V>
void add_volume(std::vector<engine::Ref<V>>& list, V& v) {
  std::erase_if(list, [](const engine::Ref<V>& r) { return !r; });
  for (const auto& r : list) {
    // A volume is listed once however often it reports entry, so a single leave removes it.
    if (r.get() == &v) return;
  }
  list.emplace_back(&v);
}
}  // namespace

void PlayerWalker::describe(engine::TypeInfo<PlayerWalker>& t) {
  t.field("crouched", &PlayerWalker::crouched)
      .field("prone", &PlayerWalker::prone)
      .field("sprintActive", &PlayerWalker::sprintActive)
      .field("leanAmt", &PlayerWalker::leanAmt)
      .range(-1, 1)
      .field("leanObj", &PlayerWalker::leanObj)
      .field("dropTime", &PlayerWalker::dropTime)
      .field("movementLocked", &PlayerWalker::movementLocked)
      .field("walkSpeed", &PlayerWalker::walkSpeed)
      .min(0)
      .field("sprintSpeed", &PlayerWalker::sprintSpeed)
      .min(0)
      .field("crouchSpeed", &PlayerWalker::crouchSpeed)
      .min(0)
      .field("proneSpeed", &PlayerWalker::proneSpeed)
      .min(0)
      .field("jumpSpeed", &PlayerWalker::jumpSpeed)
      .min(0)
      .field("gravity", &PlayerWalker::gravity)
      .min(0)
      .field("standHeight", &PlayerWalker::standHeight)
      .min(0.01)
      .field("crouchHeight", &PlayerWalker::crouchHeight)
      .min(0.01)
      .field("proneHeight", &PlayerWalker::proneHeight)
      .min(0.01)
      .field("eyeSpeed", &PlayerWalker::eyeSpeed)
      .min(0.01)
      .field("leanDistance", &PlayerWalker::leanDistance)
      .min(0)
      .field("leanSpeed", &PlayerWalker::leanSpeed)
      .min(0.01)
      .field("proneKey", &PlayerWalker::proneKey)
      .field("leanLeftKey", &PlayerWalker::leanLeftKey)
      .field("leanRightKey", &PlayerWalker::leanRightKey);
  t.op("NoteDrop", &PlayerWalker::NoteDrop);
}

engine::CharacterMover* PlayerWalker::capsule() const { return object().get_component<engine::CharacterMover>(); }

float PlayerWalker::capsule_height() const {
  const engine::CharacterMover* c = capsule();
  return c ? c->height() : 0.0f;
}

void PlayerWalker::NoteDrop() { dropTime = world().time().time; }

bool PlayerWalker::climbing() const {
  // Being listed is not enough: a ladder switched off around the walker stays in the list but must
  // stop holding it.
  return std::any_of(ladders_.begin(), ladders_.end(),
                     [](const engine::Ref<LadderVolume>& l) { return l && volume_live(*l); });
}

// Where ladders overlap the fastest live one counts, so 3 and 5 m/s give 5; with none the result
// is 0.
float PlayerWalker::ladder_speed() const {
  float speed = 0.0f;
  for (const auto& l : ladders_) {
    if (l && volume_live(*l)) speed = std::max(speed, l->climbSpeed);
  }
  return speed;
}

float PlayerWalker::edge_push_speed() const {
  float speed = 0.0f;
  for (const auto& e : edge_climbs_) {
    if (e && volume_live(*e)) speed = std::max(speed, e->pushSpeed);
  }
  return speed;
}

void PlayerWalker::enter_ladder(LadderVolume& ladder) { add_volume(ladders_, ladder); }
void PlayerWalker::leave_ladder(LadderVolume& ladder) { remove_volume(ladders_, ladder); }
void PlayerWalker::enter_edge_climb(EdgeClimbVolume& volume) { add_volume(edge_climbs_, volume); }
void PlayerWalker::leave_edge_climb(EdgeClimbVolume& volume) { remove_volume(edge_climbs_, volume); }

Vec3 PlayerWalker::eye_position() const {
  if (const engine::Transform* l = leanObj.get()) return l->position();
  // Before on_start the eye falls back to a quarter of the capsule's height above the object's
  // position. For a 2 m capsule centred there, that is 0.5 m above the centre and 1.5 m above the
  // feet.
  const float offset = eye_set_ ? eye_offset_ : 0.25f * capsule_height();
  const Vec3 right = right_of_flat(flat_forward(transform()));
  return transform().position() + engine::kWorldUp * offset + right * (leanAmt * leanDistance);
}

void PlayerWalker::on_start() {
  if (!leanObj) {
    engine::SceneObject& point = world().create_object("LeanPoint", &transform());
    leanObj = &point.transform();
  }
  eye_offset_ = 0.25f * capsule_height();
  eye_set_ = true;
  place_lean_object();
}

std::optional<engine::Key> PlayerWalker::key_of(const std::string& name, ParsedKey& cache) {
  // Parsed again only when the text changes, so a key renamed during play works at the next read.
  // A bad name is cached as well and is not parsed every frame.
  if (!cache.parsed || cache.name != name) cache = {name, engine::key_from_name(name), true};
  return cache.key;
}

PlayerWalker::Controls PlayerWalker::read_controls() {
  Controls c;
  const engine::Input* in = world().find_service<engine::Input>();
  if (!in) return c;
  c.horizontal = engine::clamp(in->axis("Horizontal"), -1.0f, 1.0f);
  c.vertical = engine::clamp(in->axis("Vertical"), -1.0f, 1.0f);
  c.jump = in->button_pressed("Jump");
  c.crouch = in->button_pressed("Crouch");
  c.sprint = in->button_held("Sprint");
  const auto prone_key = key_of(proneKey, prone_key_);
  const auto left_key = key_of(leanLeftKey, lean_left_key_);
  const auto right_key = key_of(leanRightKey, lean_right_key_);
  // A bad name turns off its own control and leaves the other keys working.
  if ((!prone_key || !left_key || !right_key) && !warned_keys_) {
    warned_keys_ = true;
    engine::log_errorf(
        "PlayerWalker on '{}': proneKey '{}', leanLeftKey '{}' or leanRightKey '{}' is not a key name; that "
        "control is off",
        object().name(), proneKey, leanLeftKey, leanRightKey);
  }
  c.prone = prone_key && in->key_pressed(*prone_key);
  c.lean_left = left_key && in->key_held(*left_key);
  c.lean_right = right_key && in->key_held(*right_key);
  return c;
}

float PlayerWalker::height_for(bool is_crouched, bool is_prone, const engine::CharacterMover& mover) const {
  // Prone wins over crouched if both are set. With a radius of 0.4 m, a prone height of 0.5 m
  // counts as 0.8 m.
  const float h = is_prone ? proneHeight : is_crouched ? crouchHeight : standHeight;
  // A capsule shorter than its width is a sphere: count what the shape really is.
  return std::max(h, 2.0f * mover.radius());
}

// Applies the whole posture and returns true, or returns false with nothing changed, so callers
// can try a lower posture next.
bool PlayerWalker::set_posture(bool want_crouched, bool want_prone, engine::CharacterMover& mover) {
  const float h0 = height_for(crouched, prone, mover);
  const float h1 = height_for(want_crouched, want_prone, mover);
  const float scale_y = std::abs(transform().lossy_scale().y);
  // Going from 2 m to 1 m at scale 1 gives a shift of -0.5: the centre drops by 0.5 while the eye
  // offset rises from 0.5 to 1.0, then eases to 0.25.
  const float shift = 0.5f * (h1 - h0) * scale_y;  // the centre moves so that the feet stay put
  // Only growth needs room, because a shrinking capsule with its feet in place stays inside the
  // old one. The test uses the new height and centre before anything is changed.
  if (h1 > h0) {
    if (engine::Physics* physics = world().find_service<engine::Physics>()) {
      const engine::ColliderPlacement p = mover.world_placement();
      const float radius = engine::detail::world_capsule_radius(mover.radius(), p.scale);
      const float height = engine::detail::world_capsule_height(h1, p.scale);
      if (physics->capsule_penetration(mover, p.position + engine::kWorldUp * shift, radius, height)) return false;
    }
  }
  mover.set_height(h1);
  transform().translate_world(engine::kWorldUp * shift);
  eye_offset_ -= shift;  // the eye stays where it was and then eases to the new posture
  crouched = want_crouched;
  prone = want_prone;
  return true;
}

void PlayerWalker::change_posture(const Controls& c, engine::CharacterMover& mover, bool& jump_used) {
  if (!grounded_) return;
  if (c.prone) {
    // Rising from prone tries to stand, then to crouch under a low ceiling, and stays prone when
    // neither fits.
    if (!prone) {
      set_posture(false, true, mover);
    } else if (!set_posture(false, false, mover)) {
      set_posture(true, false, mover);
    }
  } else if (c.crouch) {
    if (prone) {
      set_posture(true, false, mover);
    } else {
      set_posture(!crouched, false, mover);
    }
  }
  if (c.jump && (crouched || prone)) {
    // A jump from a low posture only gets the walker up. Without this mark on_frame would see a
    // standing walker and launch it in the same frame.
    jump_used = true;
    if (!set_posture(false, false, mover) && prone) set_posture(true, false, mover);
  }
}

void PlayerWalker::update_lean(const Controls& c, engine::CharacterMover& mover, float dt) {
  // Sprinting, lying down, climbing or leaving the ground sets the target to 0, so the lean eases
  // back at leanSpeed instead of snapping. Both keys together cancel out as 1 - 1 = 0.
  float target = 0.0f;
  if (grounded_ && !sprintActive && !prone && !climbing()) {
    target = (c.lean_right ? 1.0f : 0.0f) - (c.lean_left ? 1.0f : 0.0f);
  }
  leanAmt = engine::clamp(engine::move_towards(leanAmt, target, leanSpeed * dt), -1.0f, 1.0f);
  // Also keeps a zero leanDistance away from the division below.
  if (leanAmt == 0.0f || leanDistance <= 0.0f) return;
  engine::Physics* physics = world().find_service<engine::Physics>();
  if (!physics) return;
  const float side_sign = leanAmt > 0.0f ? 1.0f : -1.0f;
  const Vec3 eye = transform().position() + engine::kWorldUp * eye_offset_;
  const Vec3 side = right_of_flat(flat_forward(transform())) * side_sign;
  const float wanted = std::abs(leanAmt) * leanDistance;
  // The ray reaches past the wanted place by the head's radius. With leanDistance 0.5 and a wall
  // 0.45 m away, room is 0.25 and the lean is held at 0.5.
  if (auto hit = physics->obstacle_ray(mover, eye, side, wanted + kHeadRadius)) {
    const float room = std::max(0.0f, hit->distance - kHeadRadius);
    const float allowed = std::min(1.0f, room / leanDistance);
    if (std::abs(leanAmt) > allowed) leanAmt = side_sign * allowed;
  }
}

void PlayerWalker::place_lean_object() {
  engine::Transform* l = leanObj.get();
  // If the lean object were the player's own transform, writing to it would lift the whole body
  // every frame.
  if (!l || l == &transform()) return;
  const Vec3 right = right_of_flat(flat_forward(transform()));
  l->set_position(transform().position() + engine::kWorldUp * eye_offset_ + right * (leanAmt * leanDistance));
}

void PlayerWalker::on_frame() {
  engine::CharacterMover* mover = capsule();
  if (!mover) {
    if (!warned_no_capsule_) {
      warned_no_capsule_ = true;
      engine::log_errorf("PlayerWalker on '{}' needs a CharacterMover on the same object; it does not move",
                         object().name());
    }
    return;
  }
  const float dt = world().time().delta;
  if (!(dt > 0.0f)) return;  // paused: nothing moves

  // A lock empties the controls rather than returning early, so gravity and the easing of lean and
  // eye go on.
  const Controls c = movementLocked ? Controls{} : read_controls();
  bool jump_used = false;
  change_posture(c, *mover, jump_used);
  const bool on_ladder = climbing();

  sprintActive = c.sprint && c.vertical > 0.1f && !crouched && !prone && grounded_ && !on_ladder;
  const float speed = prone ? proneSpeed : crouched ? crouchSpeed : sprintActive ? sprintSpeed : walkSpeed;
  const Vec3 forward = flat_forward(transform());
  Vec3 wish = right_of_flat(forward) * c.horizontal + forward * c.vertical;
  // Only longer wishes are cut: a full diagonal of length 1.41 becomes 1, while a half-pushed
  // stick keeps 0.5 and moves at half speed.
  if (engine::magnitude(wish) > 1.0f) wish = engine::normalise(wish);
  wish *= speed;

  // The first case that applies wins. A ladder replaces the vertical speed, so an earlier fall is
  // forgotten, and an edge push only raises it: rising at 6 against a push of 4 stays 6.
  if (on_ladder) {
    vertical_speed_ = c.vertical * ladder_speed();
  } else if (const float push = edge_push_speed(); push > 0.0f) {
    vertical_speed_ = std::max(vertical_speed_, push);
  } else if (grounded_) {
    const bool can_jump = c.jump && !jump_used && !crouched && !prone;
    // Setting the speed afresh on each grounded frame keeps gravity from building up, so a walker
    // who steps off a ledge starts falling at 1 m/s.
    vertical_speed_ = can_jump ? jumpSpeed : -kGroundStick;
  } else {
    vertical_speed_ -= gravity * dt;
  }

  const uint32_t flags = mover->move((wish + engine::kWorldUp * vertical_speed_) * dt);
  // After hitting a ceiling the rise ends at once; otherwise the walker would hang there until
  // gravity had used up the speed.
  if ((flags & engine::CharacterMover::kAbove) && vertical_speed_ > 0.0f) vertical_speed_ = 0.0f;
  grounded_ = mover->grounded();

  update_lean(c, *mover, dt);
  eye_offset_ = engine::move_towards(eye_offset_, 0.25f * capsule_height(), eyeSpeed * dt);
  place_lean_object();
}

}  // namespace game
