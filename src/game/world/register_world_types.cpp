/*
 * Enters the world components in the engine's shared type registry, in one pass that runs at most
 * once per process.
 */
#include "game/world/register_world_types.h"

#include "engine/core/type_registry.h"
#include "game/world/counter_manager.h"
#include "game/world/door_script_fx.h"
#include "game/world/item_interact.h"
#include "game/world/item_pickup.h"
#include "game/world/jump_scare.h"
#include "game/world/on_trigger_locked.h"
#include "game/world/pickup_on_touch.h"
#include "game/world/quest_interact.h"
#include "game/world/scripted_objects.h"
#include "game/world/subtitles_system.h"
#include "game/world/switch.h"
#include "game/world/voice_track_list.h"

namespace game {

void register_world_types() {
  static bool done = false;
  if (done) return;
  // Set before the adds, so a call that came back in here during registration would return at once
  // instead of adding types twice.
  done = true;
  auto& r = engine::TypeRegistry::instance();
  r.add<ItemInteract>();
  r.add<CounterManager>();
  r.add<ItemPickup>();
  r.add<PickupOnTouch>();
  r.add<EventListOnPickUp>();
  r.add<Switch>();
  r.add<DoorScriptFX>();
  r.add<OnTriggerLocked>();
  r.add<QuestInteract>();
  r.add<SubtitlesSystem>();
  // This list and SpeechAudioList are entered separately; their shared base VoiceTrackList has no
  // GAME_COMPONENT of its own and is left out.
  r.add<QuestListInteract>();
  r.add<SpeechAudioList>();
  r.add<OnListInteract>();
  r.add<JumpScare>();
  r.add<TeleportOrMoveObject>();
  r.add<MoveTowardsObject>();
  r.add<DestroySelectedComponents>();
  r.add<DisableAllChild>();
}

}  // namespace game
