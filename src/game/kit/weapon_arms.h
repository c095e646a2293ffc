#pragma once
// The first-person arms that hold a weapon play what the weapon does. The arms are an Animator
// at or below the weapon's object (content/animators/arms.json); the kit sets its triggers at
// the weapon's events:
//   "Fire"        a shot or a throw went off (the recoil)
//   "Reload"      a reload began
//   "SwitchOut"   the weapon is being put away
//   "SwitchIn"    the weapon is coming up
//   "SilencerOn", "SilencerOff"  the silencer is being fitted or taken off
// An animator without such a parameter is left alone: a knife's or a flare's needs none.
#include <string_view>

namespace engine {
class SceneObject;
}

namespace game {

void play_weapon_arms(engine::SceneObject& weapon, std::string_view trigger);

}  // namespace game
