#pragma once
// The pick-up message: what the player's use action and the touch points send to the object
// being used. Every component of that object offering `PickUpItem` answers it; receivers that
// take the user's object get it, the others are called without it.
#include <string_view>

#include "engine/core/message.h"

namespace engine {
class SceneObject;
}

namespace game {

inline constexpr std::string_view kPickUpItem = "PickUpItem";

// The tags that say whether the use action may use an object now.
inline constexpr std::string_view kUsableTag = "Usable";
inline constexpr std::string_view kUntaggedTag = "Untagged";
inline constexpr std::string_view kPlayerTag = "Player";

// The registered name of the kit's health pick-up, whose object always wants the user along.
inline constexpr std::string_view kHealthPickupType = "HealthPickup";

// Sends `PickUpItem` to `target`, carrying `user` when it is not null. Returns the number of
// receivers called; with Receiver::Required and none, the engine logs an error.
int send_pick_up_item(engine::SceneObject& target, engine::SceneObject* user,
                      engine::Receiver receiver = engine::Receiver::Optional);

// True when `object` carries the kit's health pick-up.
bool carries_health_pickup(const engine::SceneObject& object);

}  // namespace game
