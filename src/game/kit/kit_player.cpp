/*
 * Keeps a player's life state in step with hit points that other code may write directly, and
 * casts the use ray. check_life compares hitPoints with dead and calls die or come_back when the
 * two disagree; it runs each frame and also after damage and heals, so a fatal hit does not wait
 * for the next frame. Death and restart both end in the fade that death_fade finds, and both
 * activate its object before starting it. UseObject and object_under_dot cast the same ray, so
 * what one reports is what the other would act on.
 */
#include "game/kit/kit_player.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/math/scalar.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager.h"
#include "game/kit/kit_lookup.h"
#include "game/kit/level_load_fade.h"
#include "game/kit/mouse_look.h"
#include "game/kit/npc_use.h"
#include "game/kit/player_walker.h"
#include "game/kit/revive_target.h"

namespace game {

void KitPlayer::describe(engine::TypeInfo<KitPlayer>& t) {
  t.field("hitPoints", &KitPlayer::hitPoints)
      .field("maximumHitPoints", &KitPlayer::maximumHitPoints)
      .min(0)
      .field("BlockReviveReward", &KitPlayer::BlockReviveReward)
      .field("OnDie", &KitPlayer::OnDie)
      .field("dead", &KitPlayer::dead)
      .field("healthText", &KitPlayer::healthText)
      .field("levelLoadFade", &KitPlayer::levelLoadFade)
      .field("mouseLook", &KitPlayer::mouseLook)
      .field("audioSource", &KitPlayer::audioSource)
      .field("deathSound", &KitPlayer::deathSound)
      .field("hurtSound", &KitPlayer::hurtSound)
      .field("healSound", &KitPlayer::healSound)
      .field("eatSound", &KitPlayer::eatSound)
      .field("useDistance", &KitPlayer::useDistance)
      .min(0)
      .field("useMask", &KitPlayer::useMask);
  t.op("UseObject", &KitPlayer::UseObject).op("RestartLevel", &KitPlayer::RestartLevel);
}

PlayerWalker* KitPlayer::walker() const { return get_component<PlayerWalker>(); }

LevelLoadFade* KitPlayer::death_fade() const {
  if (LevelLoadFade* f = levelLoadFade.get()) return f;
  // The fade's object may be inactive (the game-over panel hides it).
  return find_component_including_inactive<LevelLoadFade>(world());
}

// Tries the assigned reference, then the main camera's object, then the whole scene including
// inactive objects, so come_back can still find a look component whose object has been
// deactivated.
MouseLook* KitPlayer::look() const {
  if (MouseLook* m = mouseLook.get()) return m;
  if (engine::Camera* cam = engine::main_camera(world())) {
    if (MouseLook* m = cam->object().get_component<MouseLook>()) return m;
  }
  return find_component_including_inactive<MouseLook>(world());
}

void KitPlayer::on_enable() { request_interstitial_on_enable(); }

void KitPlayer::request_interstitial_on_enable() {
  // A level's start asks for the interstitial its end will show; one request per show.
  AdManager* ads = AdManager::AdManagerComponent.get();
  // AdWait lives on the manager, so enabling the player again while it is still true sends no
  // second request.
  if (ads && !ads->AdWait) {
    ads->RequestInterstitial();
    ads->AdWait = true;
  }
}

void KitPlayer::on_start() { refresh_health_text(); }

void KitPlayer::on_frame() {
  // Life comes before input, so hit points written by other code since the last frame count now,
  // and a player who dies in this call uses nothing in the same frame.
  check_life();
  if (dead) return;
  const engine::Input* in = world().find_service<engine::Input>();
  if (in && in->button_pressed("Use")) UseObject();
}

void KitPlayer::refresh_health_text() {
  engine::Text* text = healthText.get();
  if (!text) return;
  // A hit of 35 at 10 hit points leaves -25, which the clamp shows as 0.
  text->text = fmt::format("{}", std::max(0, engine::round_to_int(hitPoints, 0)));
}

void KitPlayer::play(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) return;
  engine::AudioSource* source = audioSource.get();
  if (!source) source = get_component<engine::AudioSource>();
  if (source && source->active_and_enabled()) source->play_once(clip);
}

void KitPlayer::apply_damage(const DamageInfo& info) {
  // The negated comparison also refuses NaN, which would make both tests in check_life false from
  // then on.
  if (dead || !(info.damage > 0.0f)) return;
  hitPoints -= info.damage;
  play(hurtSound);
  refresh_health_text();
  check_life();
}

void KitPlayer::heal(float amount, bool from_food_or_drink) {
  // At 90 of 100 a heal of 25 gives min(115, 100) = 100; at 150 of 100 the outer max keeps 150.
  if (amount > 0.0f && std::isfinite(amount)) {
    // A heal adds up to the maximum; hit points a revive gave above it are kept.
    hitPoints = std::max(hitPoints, std::min(hitPoints + amount, maximumHitPoints));
    play(from_food_or_drink ? eatSound : healSound);
  }
  refresh_health_text();
  // A heal that lifts a dead player to 1 or more brings them back here.
  check_life();
}

void KitPlayer::check_life() {
  // The flag dead makes each crossing of 1 act once. At 0.6 the player dies, even though the
  // display rounds that up to 1.
  if (!dead && hitPoints < 1.0f) {
    die();
  } else if (dead && hitPoints >= 1.0f) {
    come_back();
  }
}

void KitPlayer::die() {
  // Set before the hook and the listeners run, so damage dealt from inside them is refused instead
  // of starting the routine again.
  dead = true;
  call_revive_hook();
  count_death();
  OnDie.invoke();
  play(deathSound);
  stop_movement();
  if (LevelLoadFade* fade = death_fade()) {
    // A revive hides the fade's object; a later death must still be able to fade and reload.
    if (!fade->object().active_self()) fade->object().set_active(true);
    fade->start_death_fade();
  } else if (!warned_no_fade_) {
    // Remembered so that a player who is revived and dies again does not repeat the message.
    warned_no_fade_ = true;
    engine::log_errorf("KitPlayer on '{}' died without a LevelLoadFade in the scene; the level does not reload",
                       object().name());
  }
}

void KitPlayer::call_revive_hook() {
  ReviveTarget* revive = ReviveTarget::current.get();
  if (revive && !BlockReviveReward) revive->Die();
}

void KitPlayer::count_death() {
  if (AdManager* ads = AdManager::AdManagerComponent.get()) ads->IncreaseCounter();
}

void KitPlayer::stop_movement() {
  // The lock leaves the walker's own frame running on empty controls, so a player killed in
  // mid-air still falls.
  if (PlayerWalker* w = walker()) w->movementLocked = true;
  if (MouseLook* m = look()) m->set_enabled(false);
}

// Undoes stop_movement but leaves the death fade alone: one already running goes on, and its
// ReloadScene flag decides at the end whether the level reloads.
void KitPlayer::come_back() {
  dead = false;
  if (PlayerWalker* w = walker()) w->movementLocked = false;
  if (MouseLook* m = look()) m->set_enabled(true);
  refresh_health_text();
}

void KitPlayer::restart_level() {
  // Comes before the fade because the fade counts game time; with the scale at 0 it would never
  // reach black.
  world().time().time_scale = 1.0f;
  LevelLoadFade* fade = death_fade();
  if (!fade) {
    engine::log_errorf("KitPlayer on '{}': no LevelLoadFade in the scene, the level cannot be restarted",
                       object().name());
    return;
  }
  if (!fade->object().active_self()) fade->object().set_active(true);
  fade->start_death_fade();
}

void KitPlayer::UseObject() {
  if (dead) return;
  engine::Camera* cam = engine::main_camera(world());
  if (!cam) {
    if (!warned_no_camera_) engine::log_errorf("KitPlayer on '{}': no main camera to use objects from", object().name());
    warned_no_camera_ = true;
    return;
  }
  engine::Physics* physics = world().find_service<engine::Physics>();
  if (!physics) {
    if (!warned_no_physics_) engine::log_errorf("KitPlayer on '{}': no physics, the use action is off", object().name());
    warned_no_physics_ = true;
    return;
  }
  const engine::Transform& view = cam->transform();
  // The camera is skipped as well as the player, which also covers a camera that is not below the
  // player in the hierarchy.
  const auto hit = nearest_hit_outside(*physics, view.position(), view.forward(), useDistance, useMask.bits,
                                       {&transform(), &view});
  if (!hit) return;
  engine::SceneObject* used = hit->object.get();
  if (!used) return;
  // Comes before the tag test, so an NPC needs no "Usable" tag to be commanded; one that has the
  // tag is also sent the message.
  command_npc_on_use(*used);  // a friendly NPC answers the use action by following or staying
  if (!used->compare_tag("Usable")) return;
  engine::send_message(*used, "PickUpItem", engine::Ref<engine::SceneObject>(&object()), engine::Receiver::Optional);
}

engine::SceneObject* KitPlayer::object_under_dot() const {
  engine::Camera* cam = engine::main_camera(world());
  engine::Physics* physics = world().find_service<engine::Physics>();
  // Logs nothing when the camera or physics is absent, unlike UseObject, and changes nothing, so
  // it can be asked every frame.
  if (dead || !cam || !physics) return nullptr;
  const engine::Transform& view = cam->transform();
  const auto hit = nearest_hit_outside(*physics, view.position(), view.forward(), useDistance, useMask.bits,
                                       {&transform(), &view});
  return hit ? hit->object.get() : nullptr;
}

}  // namespace game
