/*
 * Moves a first-person player and keeps its posture, sounds, animators and health in step, all
 * from on_frame. Each frame takes the view's yaw, chooses climbing_step or walking_step to fill
 * moveDirection, hands that to the mover once, and then lets after_move compare the ground state
 * with the one after the previous move. moveDirection lives on between frames, which is how its y
 * carries a jump or a fall. The order matters: walking_frame must come before the step that uses
 * its axes, and airTime must survive until after_move has read it. Damage only lowers hitpoints;
 * the frame loop notices the death.
 */
#include "game/player/playercontroller.h"

#include <string>

#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/math/format.h"
#include "engine/math/quat.h"
#include "engine/math/scalar.h"
#include "engine/math/vector.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace game {

using engine::Vec3;

namespace {
constexpr float kCeilingRay = 2.2f;       // metres above the player that must be free to change posture
constexpr float kLandingSoundGap = 0.8f;  // seconds between landing sounds
constexpr float kAnimatorStep = 0.1f;     // the animators' damping always steps by this, not by the frame time
constexpr float kLadderSnap = 0.05f;      // closer than this to the ladder line: no pull

float game_time(const engine::World& world) { return float(world.time().time); }
}  // namespace

void playercontroller::describe(engine::TypeInfo<playercontroller>& t) {
  using P = playercontroller;
  t.field("respondstoInput", &P::respondstoInput)
      .field("mycamera", &P::mycamera)
      .field("reference", &P::reference)
      .field("jumpHeight", &P::jumpHeight)
      .field("jumpinterval", &P::jumpinterval)
      .field("nextjump", &P::nextjump)
      .field("maxhitpoints", &P::maxhitpoints)
      .field("hitpoints", &P::hitpoints)
      .field("regen", &P::regen)
      .field("healthtext", &P::healthtext)
      .field("hurtsounds", &P::hurtsounds)
      .field("painflashtexture", &P::painflashtexture)
      .field("recoilCamera", &P::recoilCamera)
      .field("gravity", &P::gravity)
      .field("speed", &P::speed)
      .field("normalspeed", &P::normalspeed)
      .field("runspeed", &P::runspeed)
      .field("crouchspeed", &P::crouchspeed)
      .field("crouchHeight", &P::crouchHeight)
      .min(0)
      .field("crouching", &P::crouching)
      .field("normalHeight", &P::normalHeight)
      .min(0)
      .field("camerahighposition", &P::camerahighposition)
      .field("cameralowposition", &P::cameralowposition)
      .field("cameranewpositionY", &P::cameranewpositionY)
      .field("cameranewposition", &P::cameranewposition)
      .field("cameranextposition", &P::cameranextposition)
      .field("dampTime", &P::dampTime)
      .field("forward", &P::forward)
      .field("moveDirection", &P::moveDirection)
      .field("right", &P::right)
      .field("localvelocity", &P::localvelocity)
      .field("climbladder", &P::climbladder)
      .field("ladderposition", &P::ladderposition)
      .field("ladderforward", &P::ladderforward)
      .field("climbdirection", &P::climbdirection)
      .field("climbspeed", &P::climbspeed)
      .field("canclimb", &P::canclimb)
      .field("addVector", &P::addVector)
      .field("running", &P::running)
      .field("canrun", &P::canrun)
      .field("myAudioSource", &P::myAudioSource)
      .field("myAudioSource2", &P::myAudioSource2)
      .field("walkloop", &P::walkloop)
      .field("runloop", &P::runloop)
      .field("crouchloop", &P::crouchloop)
      .field("climbloop", &P::climbloop)
      .field("jumpclip", &P::jumpclip)
      .field("landclip", &P::landclip)
      .field("targetDirection", &P::targetDirection)
      .field("canrun2", &P::canrun2)
      .field("targetVelocity", &P::targetVelocity)
      .field("falldamage", &P::falldamage)
      .field("airTime", &P::airTime)
      .field("falltreshold", &P::falltreshold)
      .field("prevGrounded", &P::prevGrounded)
      .field("Deadplayer", &P::Deadplayer)
      .field("weaponroot", &P::weaponroot)
      .field("weaponanimator", &P::weaponanimator)
      .field("head", &P::head)
      .field("headanimator", &P::headanimator)
      .field("mask", &P::mask)
      .field("controller", &P::controller)
      .field("rotatescript", &P::rotatescript)
      .field("inventory", &P::inventory)
      .field("nextcheck", &P::nextcheck);
  t.op("Damage", &P::Damage).op("crouchcheck", &P::crouchcheck);
}

// ---------------------------------------------------------------- lifecycle

void playercontroller::on_create() {
  // The yaw object stands alone at the scene root, carrying nothing but the view's yaw.
  reference = &world().create_object(object().name() + " yaw");
  find_parts();
}

void playercontroller::on_start() {
  find_parts();  // a rig put together in code may have set the references after creation
  // Runs after the second find_parts, so a part that was only late is not reported.
  report_missing();
  speed = normalspeed;
  if (painflashtexture) painflashtexture->cross_fade_alpha(0.0f, 0.0f, true);
  // walking_step writes this only on the ground, so a player who starts in the air needs a height
  // to ease towards from the first frame.
  cameranextposition = camerahighposition;
}

// Fills only what is still empty: references set by the scene or by code win, and a second call
// leaves found parts alone. The animators are looked up on weaponroot and head, the rest on this
// object.
void playercontroller::find_parts() {
  if (!weaponanimator && weaponroot) weaponanimator = weaponroot->get_component<engine::Animator>();
  if (!headanimator && head) headanimator = head->get_component<engine::Animator>();
  if (!controller) controller = get_component<engine::CharacterMover>();
  if (!rotatescript) rotatescript = get_component<playerrotate>();
  if (!inventory) inventory = get_component<weaponselector>();
}

// Gathers the missing names into one error line instead of one line each, and does so once per
// component.
void playercontroller::report_missing() {
  if (reported_missing_) return;
  reported_missing_ = true;
  std::string missing;
  const auto need = [&](bool present, const char* name) {
    if (present) return;
    missing += missing.empty() ? "" : ", ";
    missing += name;
  };
  need(bool(mycamera), "mycamera");
  need(bool(healthtext), "healthtext");
  need(bool(painflashtexture), "painflashtexture");
  need(bool(recoilCamera), "recoilCamera");
  need(bool(myAudioSource), "myAudioSource");
  need(bool(myAudioSource2), "myAudioSource2");
  // One unset clip is enough for this entry, which stands for all six.
  need(walkloop && runloop && crouchloop && climbloop && jumpclip && landclip, "a movement clip");
  need(bool(Deadplayer), "Deadplayer");
  // Names the root if that is what is missing, otherwise the animator that was not found on it.
  need(bool(weaponanimator), weaponroot ? "the animator on weaponroot" : "weaponroot");
  need(bool(headanimator), head ? "the animator on head" : "head");
  need(bool(controller), "controller (a CharacterMover on this object)");
  need(bool(rotatescript), "rotatescript (a playerrotate on this object)");
  need(bool(inventory), "inventory (a weaponselector on this object)");
  if (missing.empty()) return;
  engine::log_errorf("playercontroller on '{}': not set up: {}; the steps that need them are skipped{}",
                     object().name(), missing, controller ? "" : ", and without a mover the player does nothing");
}

// ---------------------------------------------------------------- the frame

void playercontroller::on_frame() {
  engine::CharacterMover* mover = controller.get();
  if (!mover) return;  // reported at start: nothing to move
  engine::World& w = world();
  const float dt = w.time().delta;

  // Must come before the steps below, as walking_step builds its direction from forward and right.
  walking_frame();

  const engine::Input* input = w.find_service<engine::Input>();
  if (!input && !warned_no_input_) {
    engine::log_errorf("playercontroller on '{}': the world has no input; the player stands still", object().name());
    warned_no_input_ = true;
  }
  const float h = input ? input->axis_raw("Horizontal") : 0.0f;
  const float v = input ? input->axis_raw("Vertical") : 0.0f;

  // The velocity left by earlier moves, seen from the player's body: z is the speed straight
  // ahead, which the running test relies on.
  localvelocity = transform().inverse_transform_direction(mover->velocity());

  // The state before this frame's move. It picks the step and feeds the animators; after_move asks
  // the mover again once the move is done.
  const bool grounded = mover->grounded();
  // Standing on the ground means walking, even at a ladder. canclimb is written on the ground
  // only, so in the air it holds its last grounded value: a player who left the ground crouched
  // does not climb until after a landing upright.
  if (climbladder && !grounded && canclimb) {
    climbing_step(v);
  } else {
    walking_step(h, v, grounded);
  }

  // Landing damage is dealt later in the frame, in after_move, so a deadly fall is acted on here
  // one frame later, after one step of regen.
  if (hitpoints <= 0.0f) die();

  // The view eases towards the posture's height; without a main camera there is nothing to ease.
  engine::Camera* view = engine::main_camera(w);
  if (view) {
    const float y = view->transform().local_position().y;
    // Covers a share of the remaining gap: at 0.02 s per frame that is 0.08, so a view at 1.0
    // heading for 2.0 goes to 1.08. The clamp makes a frame longer than 0.25 s land on the target
    // instead of passing it.
    cameranewpositionY = y + (cameranextposition - y) * engine::clamp01(dt * 4.0f);
  }

  for (engine::Animator* a : {weaponanimator.get(), headanimator.get()}) {
    if (!a) continue;
    a->set_bool("grounded", grounded);
    a->set_float("speed", engine::magnitude(localvelocity), dampTime, kAnimatorStep);
  }

  if (view) {
    Vec3 p = view->transform().local_position();
    // Only the height is replaced; x and z stay as the camera has them.
    p.y = cameranewpositionY;
    view->transform().set_local_position(p);
    cameranewposition = p;
  }

  if (!object().destroy_pending()) mover->move(moveDirection * dt);  // a dying player's mover is already out
  after_move(prevGrounded);

  // Not capped: the last frame below the maximum may carry the health past it.
  if (hitpoints < maxhitpoints) hitpoints += regen * dt;

  show_health();
  // The overlay is scaled to 1000 health whatever the maximum is.
  if (painflashtexture) painflashtexture->cross_fade_alpha(1.0f - hitpoints / 1000.0f, 0.5f, false);
}

void playercontroller::walking_frame() {
  if (engine::SceneObject* yaw = reference.get()) {
    if (engine::SceneObject* view = mycamera.get()) {
      // Only the yaw is taken over. With the pitch included, looking down would point forward into
      // the floor and slow the walk.
      yaw->transform().set_rotation(engine::euler(0.0f, engine::euler_angles(view->transform().rotation()).y, 0.0f));
    }
    forward = yaw->transform().forward();
  }
  // forward turned a quarter about the vertical: (0, 0, 1) gives (1, 0, 0).
  right = Vec3(forward.z, 0.0f, -forward.x);
}

void playercontroller::climbing_step(float v) {
  if (inventory) inventory->hideweapons = true;
  // Time on the ladder does not count as falling, so a drop from it is measured from the moment of
  // letting go.
  airTime = 0.0f;
  crouching = false;

  if (engine::AudioSource* loop = myAudioSource.get()) {
    // A speed of 0 gives NaN or infinity here; both compare as IEEE says (silence, or the loop).
    if (engine::magnitude(localvelocity) / speed >= 0.1f) {
      loop->set_clip(climbloop);
      if (!loop->playing()) {
        loop->loop = true;
        loop->play();
      }
    } else {
      loop->stop();
    }
  }

  const Vec3 d = ladderposition - transform().position();
  // The pull has length 1 at any distance beyond the snap, so it is as strong at 0.3 m as at 3 m.
  // Inside the snap it is zero, which keeps the player from swinging to and fro across the ladder
  // line.
  addVector = engine::magnitude(d) > kLadderSnap ? engine::normalise(d) : Vec3(0.0f);

  if (rotatescript) {
    rotatescript->climbing = true;
    rotatescript->ladderforward = ladderforward;
  }
  // All three axes: climbing replaces gravity.
  targetDirection = engine::normalise(climbdirection * v) + addVector;
  // Overwrites the vertical speed too, so a fall ends on the ladder. After letting go,
  // walking_step applies gravity starting from the y left here.
  moveDirection = targetDirection * climbspeed;
}

void playercontroller::walking_step(float h, float v, bool grounded) {
  engine::World& w = world();
  const engine::Input* input = w.find_service<engine::Input>();
  const auto held = [&](std::string_view button) { return input && input->button_held(button); };
  const float dt = w.time().delta;
  const float now = game_time(w);

  // Both flags are taken back on each walking frame, so leaving a ladder needs no step of its own.
  if (inventory) inventory->hideweapons = false;
  if (rotatescript) rotatescript->climbing = false;

  // Normalised so a diagonal is no faster: h and v both 1 would give a length of about 1.41. A
  // half-pushed stick therefore also walks at full speed.
  targetDirection = engine::normalise(right * h + forward * v);
  targetVelocity = targetDirection;

  if (grounded) {
    airTime = 0.0f;
    // Comes before the height is chosen, so the new posture shapes the capsule in this same frame.
    if (input && input->button_pressed("Crouch")) crouchcheck();

    const float height = crouching ? crouchHeight : normalHeight;
    // A centre at half the height keeps the capsule's foot at the object's origin in both
    // postures: height 2 puts the centre at 1 and spans 0 to 2.
    controller->set_center(Vec3(0.0f, height * 0.5f, 0.0f));
    controller->set_height(height);
    canrun = canrun2 = canclimb = !crouching;
    cameranextposition = crouching ? cameralowposition : camerahighposition;

    // Tests the held button, so keeping it down jumps again. Airborne frames keep pushing nextjump
    // on, which makes the pause count from the landing: with an interval of 0.2, touching down at
    // 5.0 allows the next jump just after 5.2.
    if (held("Jump") && now > nextjump) {
      nextjump = now + jumpinterval;
      // Used as an upward speed, not a height: with jumpHeight 8 and gravity 20 the player rises
      // about 8 * 8 / (2 * 20) = 1.6.
      moveDirection.y = jumpHeight;
      if (myAudioSource) myAudioSource->play_once(jumpclip);
      set_animators_bool("jump", true);
      if (crouching) crouchcheck();  // a jump from a crouch stands up where there is room
    } else {
      // Cleared on the ground only, so the animators keep "jump" set throughout the flight.
      set_animators_bool("jump", false);
    }
    grounded_sounds();
  } else {
    // Gravity only in the air; on the ground the vertical speed is left as it was.
    airTime += dt;
    moveDirection.y -= gravity * dt;
    nextjump = now + jumpinterval;
    if (myAudioSource) myAudioSource->pause();
  }

  // localvelocity.z above 0.5 means already moving forward, so neither sidestepping nor walking
  // backwards turns into a run.
  running = held("Fire2") && canrun && canrun2 && localvelocity.z > 0.5f;
  speed = running ? runspeed : (crouching ? crouchspeed : normalspeed);

  if (respondstoInput) {
    targetVelocity = targetVelocity * speed;
    moveDirection.x = targetVelocity.x;
    moveDirection.z = targetVelocity.z;
  } else {
    // Only the horizontal part is stopped; y is left alone, so a player who ignores input still
    // falls.
    moveDirection.x = 0.0f;
    moveDirection.z = 0.0f;
  }
}

void playercontroller::grounded_sounds() {
  engine::AudioSource* loop = myAudioSource.get();
  if (!loop) return;
  // `speed` is still last frame's here; the loops follow it by exact comparison, and a clip
  // that is none of the three ground loops (the climbing loop) is kept.
  if (engine::magnitude(localvelocity) / speed >= 0.1f) {
    const Clip current = loop->clip();
    if (speed == runspeed) {
      if (current == walkloop || current == crouchloop) loop->set_clip(runloop);
    } else if (speed == crouchspeed) {
      if (current == walkloop || current == runloop) loop->set_clip(crouchloop);
    } else {
      // Set without looking at the current clip, so a climbing loop left over from a ladder gives
      // way to the walking loop at normal speed.
      loop->set_clip(walkloop);
    }
    if (!loop->playing()) {
      loop->loop = true;
      loop->play();
    }
  } else {
    // Paused, where climbing_step stops its loop.
    loop->pause();
  }
}

void playercontroller::set_animators_bool(const char* name, bool value) {
  if (weaponanimator) weaponanimator->set_bool(name, value);
  if (headanimator) headanimator->set_bool(name, value);
}

void playercontroller::after_move(bool was_grounded) {
  const bool now_grounded = controller->grounded();
  const float now = game_time(world());
  if (was_grounded && !now_grounded) {
    // Any loss of ground plays this, stepping off an edge included.
    if (myAudioSource2) myAudioSource2->play_once(jumpclip);
  } else if (!was_grounded && now_grounded) {
    // The whole air time counts once it passes the threshold, not just the excess: 1.5 s with
    // falldamage 10 costs 1.5 * 10 * 2 = 30. airTime still holds the fall here, because
    // walking_step clears it on the next grounded frame.
    if (airTime > falltreshold) Damage(airTime * falldamage * 2.0f);
    const bool loop_playing = myAudioSource && myAudioSource->playing();
    if (!loop_playing && now > nextcheck && myAudioSource2) myAudioSource2->play_once(landclip);
    // Moved on by each landing, even a silent one: after touching down at 10.0, a landing before
    // 10.8 makes no sound and starts the gap anew.
    nextcheck = now + kLandingSoundGap;
  }
  prevGrounded = now_grounded;
}

void playercontroller::die() {
  engine::Transform& t = transform();
  if (engine::SceneObject* body = Deadplayer.get()) {
    // The body is left where the player stood, facing the same way.
    engine::InstantiateOptions placed;
    placed.position = t.position();
    placed.rotation = t.rotation();
    engine::instantiate(*body, placed);
  } else if (!warned_dead_player_) {
    engine::log_errorf("playercontroller on '{}': no Deadplayer to leave behind; the player is removed all the same",
                       object().name());
    warned_dead_player_ = true;
  }
  world().destroy(object());  // at the end of the frame; the rest of this frame still runs
}

void playercontroller::show_health() {
  // Tenths of the health, rounded half to even, minus zero shown as "0".
  if (healthtext) healthtext->text = engine::format_rounded(hitpoints / 10.0f);
}

// ---------------------------------------------------------------- operations

void playercontroller::Damage(float damage) {
  if (engine::SceneObject* view = recoilCamera.get()) {
    // A third of the damage becomes recoil, which camerarotate scales by frame time and 20: a hit
    // of 30 sends 10 and tilts the view up by 4 degrees in a 0.02 s frame.
    engine::send_message(*view, "dorecoil", engine::ArgValue(damage / 3.0f));
  }
  const bool loop_playing = myAudioSource && myAudioSource->playing();
  // Looks at the health before this hit, so the deadly blow is still heard while further hits on a
  // player below zero are silent. A running movement loop silences the hurt sound as well.
  if (!loop_playing && hitpoints >= 0.0f) play_hurt_sound();
  // Not held at zero; on_frame only tests for zero or less.
  hitpoints -= damage;
}

void playercontroller::play_hurt_sound() {
  engine::AudioSource* voice = myAudioSource2.get();
  if (!voice) return;
  const int32_t n = int32_t(std::ssize(hurtsounds));
  if (n < 2 && !warned_hurt_sounds_) {
    engine::log_warningf("playercontroller on '{}': {} hurt sound{}; hits {}", object().name(), n,
                         n == 1 ? " only, so it repeats" : "s", n == 1 ? "always play that one" : "are silent");
    warned_hurt_sounds_ = true;
  }
  if (n == 0) return;
  engine::Random& random = world().random();
  // Slot 0 holds the clip played last; the draw covers every other slot, the last one included.
  const int32_t a = n == 1 ? 0 : random.range_i(1, n);
  // Copied out before the swap below changes the list.
  const Clip clip = hurtsounds[size_t(a)];
  voice->set_clip(clip);
  voice->pitch = 0.9f + 0.1f * random.value01();
  voice->play();
  if (n >= 2) {
    // The swap puts the clip just played in slot 0, out of reach of the next draw. From A, B, C a
    // draw of 2 plays C and leaves C, B, A, so the next hit plays B or A.
    hurtsounds[size_t(a)] = hurtsounds[0];
    hurtsounds[0] = clip;
  }
}

// Toggles the posture if nothing is overhead. The test is the same both ways: a ceiling 2 m above
// the player's position leaves the posture as it is, whether the call would crouch or stand up.
// The capsule and the view follow in walking_step, on a grounded frame.
void playercontroller::crouchcheck() {
  engine::Physics* physics = world().find_service<engine::Physics>();
  bool blocked = false;
  if (physics) {
    // The player's own capsule is not a ceiling, whatever layer it is on.
    for (const engine::RaycastHit& hit :
         physics->raycast_all(transform().position(), engine::kWorldUp, kCeilingRay, mask.bits)) {
      const engine::Transform* where = hit.transform.get();
      if (where && !where->is_child_of(transform())) blocked = true;
    }
  } else if (!warned_no_physics_) {
    engine::log_errorf("playercontroller on '{}': the world has no physics; nothing can block a change of posture",
                       object().name());
    warned_no_physics_ = true;
  }
  // Without physics blocked is still false here, so the toggle goes ahead.
  if (!blocked) crouching = !crouching;
}

}  // namespace game
