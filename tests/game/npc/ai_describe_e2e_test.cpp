// `game describe AI`, run as a separate process: every field of the NPC's data model is listed
// under its own name with the default its constructor sets.
#include <gtest/gtest.h>

#include "support/run_game.h"

#include <fmt/format.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Keeps just the text the process printed; the rest of the result is dropped, so a failed run
// shows up as a listing without fields.
std::string run_game(const std::string& args) { return testing_support::run_game(args).out; }

// A float field's default as the listing prints it.
std::string f(float v) { return fmt::format("{}", v); }

// field name -> printed default, from the "fields:" part of the listing.
std::map<std::string, std::string> listed_defaults(const std::string& listing) {
  // Keyed by field name, so a name printed twice would fill one entry and keep the later default.
  std::map<std::string, std::string> out;
  std::istringstream in(listing);
  std::string line;
  // Stays false until the heading has been seen. Anything printed before it is passed over, even a
  // line that contains the word default.
  bool in_fields = false;
  while (std::getline(in, line)) {
    if (line == "fields:") {
      in_fields = true;
      continue;
    }
    // Tested before the blank-line check on purpose: an empty line ahead of the heading is skipped
    // here and does not end the loop.
    if (!in_fields) continue;
    // The first empty line after the heading closes the block, which keeps the operations listed
    // elsewhere out of the map.
    if (line.empty()) break;
    std::istringstream words(line);
    std::string name;
    // Stream extraction skips the indentation and stops at the next space, leaving the bare field
    // name.
    words >> name;
    const size_t at = line.find(" default ");
    // A field printed without a default is left out of the map, so the test reports it as not
    // listed.
    if (at == std::string::npos) continue;
    // Nine is the length of the marker with its two surrounding spaces, so the text starts at the
    // first character of the value.
    std::string def = line.substr(at + 9);
    // Limits may follow the value after two spaces, so 6  [0, 10] is cut down to 6. A vector such
    // as [0, 0, 0] survives, because its bracket opens the remaining text with no spaces before
    // it.
    const size_t limits = def.find("  [");
    if (limits != std::string::npos) def = def.substr(0, limits);
    out[name] = def;
  }
  return out;
}

}  // namespace

// Defaults are compared as printed text, so a change in how the listing formats a value fails here
// just as a changed default does.
TEST(AiDescribe, ListsEveryFieldOfTheDataModelWithItsDefault) {
  // Short names for the values that recur in the table. Zero serves integers and floats alike,
  // because a float of 0 is expected to print without a decimal point.
  const std::string none = "none", no = "false", yes = "true", zero = "0", empty = "[]", origin = "[0, 0, 0]";
  // Each name must appear once. The final check compares this table's length plus one, for the
  // enabled flag, with the number of distinct names listed, so a repeated row would make it fail.
  // Floats without an exact binary form go through f(), which prints the shortest text that reads
  // back as the same float, 0.7 for 0.7f; values such as 2.5 are written out directly.
  const std::vector<std::pair<std::string, std::string>> expected = {
      // links and set-up
      {"spawned", no}, {"playerObj", none}, {"playerTransform", none}, {"NPCMgrObj", none}, {"FPSWalker", none},
      {"NPCAttackComponent", none}, {"PlayerWeaponsComponent", none}, {"WeaponBehaviorComponent", none},
      {"CharacterDamageComponent", none}, {"NPCRegistryComponent", none}, {"TargetAIComponent", none},
      {"agent", none}, {"colliders", empty}, {"collisionState", no}, {"AnimatorComponent", none},
      {"objectWithAnims", none}, {"myTransform", none}, {"upVec", origin}, {"spawnTime", zero},
      // movement
      {"randomSpawnChance", "1"}, {"runSpeed", "6"}, {"walkSpeed", "1"}, {"speedAmt", "1"}, {"lastRunTime", zero},
      {"idleYaw", zero}, {"movingYaw", zero}, {"yawAmt", zero}, {"pickNextDestDist", "2.5"},
      {"startPosition", origin}, {"newRun", zero}, {"newWalk", zero}, {"stopped", no},
      // faction, orders and waypoints
      {"factionNum", "1"}, {"ignoreFriendlyFire", no}, {"playerAttacked", no}, {"attackedTime", zero},
      {"huntPlayer", no}, {"patrolOnce", no}, {"walkOnPatrol", yes}, {"curWayPoint", none},
      {"waypointGroup", none}, {"firstWaypoint", "1"}, {"standWatch", no}, {"followPlayer", no},
      {"followOnUse", no}, {"leadPlayer", no}, {"orderedMove", no}, {"animInit", no}, {"animInitialized", no},
      {"commandedTime", zero}, {"talkedTime", zero}, {"countBackwards", no}, {"NewWayPointGroup", none},
      {"ChildNewWayPointGroup", none}, {"RandomPatrol", no}, {"BlockRandomPatrol", no},
      {"waypointTemplate", none}, {"numberOfChildren", "5"}, {"radius", "5"}, {"OtherWaypointGroup", none},
      // voice and sounds
      {"vocalVol", f(0.7f)}, {"stayFx1", none}, {"stayFx2", none}, {"followFx1", none}, {"followFx2", none},
      {"moveToFx1", none}, {"moveToFx2", none}, {"jokeFx", none}, {"jokeFx2", none}, {"jokeActivate", "33"},
      {"jokePlaying", zero}, {"jokeCount", zero}, {"tauntSnds", empty}, {"cancelAttackTaunt", no},
      {"lastTauntTime", zero}, {"tauntDelay", "2"}, {"tauntChance", "0.5"}, {"tauntVol", f(0.7f)},
      {"tauntSndsDistance", "40"}, {"PatrolSounds", yes}, {"patrolSnds", empty}, {"lastPatrolTime", zero},
      {"patrolDelay", "2"}, {"patrolChance", "0.5"}, {"patrolVol", f(0.7f)}, {"patrolSndsDistance", "40"},
      {"StandSounds", yes}, {"standSnds", empty}, {"laststandTime", zero}, {"standDelay", "2"},
      {"standChance", "0.5"}, {"standVol", f(0.7f)}, {"standSndsDistance", "40"}, {"alertSnds", empty},
      {"alertVol", f(0.7f)}, {"alertTaunt", no}, {"vocalFx", none}, {"vocalFxHit", none}, {"vocalFxStand", none},
      {"vocalFxPatrol", none}, {"footstepsFx", none}, {"footSteps", empty}, {"footStepVol", "0.5"},
      {"walkStepTime", "1"}, {"runStepTime", "1"}, {"stepInterval", zero}, {"JumpSound", none},
      {"HitSound", none},
      // combat
      {"shootRange", "15"}, {"CurrentSRange", zero}, {"NewSRange", "3"}, {"attackRange", "30"},
      {"listenRange", "30"}, {"shotDuration", zero}, {"attackRangeAmt", "30"}, {"sneakRangeMod", f(0.4f)},
      {"shootAngle", "3"}, {"delayShootTime", f(0.35f)}, {"eyeHeight", f(0.4f)}, {"NewSRangeBackup", zero},
      {"shootRangebackup", zero}, {"HaveMultipleAttack", no}, {"Attackstates", empty}, {"BlockAttackOnHit", yes},
      {"HaveMultipleHitReaction", no}, {"HitIndex", "-1"}, {"HitStates", empty}, {"HitWaitTimes", empty},
      {"waitTime", "1"}, {"HitVoid", yes}, {"RangedAttackNewShootAngle", no}, {"attackTime", "-16"},
      {"attackFinished", yes},
      // perception and target
      {"target", none}, {"targetVisible", no}, {"targetPos", origin}, {"turning", no}, {"cancelRotate", no},
      {"targetDistance", zero}, {"targetDirection", origin}, {"hits", empty}, {"sightBlocked", no},
      {"playerIsBehind", no}, {"targetEyeHeight", zero}, {"pursueTarget", no},
      {"lastVisibleTargetPosition", origin}, {"timeout", zero}, {"heardPlayer", no}, {"heardTarget", no},
      {"damaged", no}, {"searchMask", zero}, {"AiSearchMask", "4291832833"},  // layers 0, 10, 11, 13, 20, 22-31
      // link traversal and animation controllers
      {"EnableCollisionWithPlayer", no}, {"WalkOnNavmeshlink", yes}, {"ClimbOnNavmeshlink", no},
      {"ClimbHumanOnNavmeshlink", no}, {"JumpHumanOnNavmeshlink", no}, {"JumpOnNavmeshlink", no},
      {"ClimbNativeOnNavmeshlink", no}, {"FlyOnNavmeshlink", no}, {"SwimOnNavmeshlink", no},
      {"SwimOnlyOnNavmeshlink", no}, {"ClimbNativeExit", no}, {"ClimbExit", no}, {"ClimbHumanExit", no},
      {"JumpExit", no}, {"JumpShortExit", no}, {"WalkLinkExit", no}, {"FlyLinkExit", no}, {"SwimLinkExit", no},
      {"BlockJumpNavmeshlink", no}, {"IdleAnimBeforeJump", yes}, {"AnimatorComponentBackup", none},
      {"AnimatorComponentNew", none}, {"AnimatorComponentSwim", none},
      {"WalkClimbFlySwimAgentSpeedOnLink", "1"}, {"JumpAgentSpeedOnLink", "3.5"}, {"JumpTimeOnLink", "1"},
      {"WalkSwimSpeed", "1"}, {"RunSwimSpeed", "2"}, {"DelayForJump", "0.5"}, {"ToggleAnimatorNew", yes},
      {"BlockWalkAnim", no},
  };
  // The process runs once and its text serves both the field checks and the search for an
  // operation at the end.
  const std::string listing = run_game("describe AI");
  const std::map<std::string, std::string> listed = listed_defaults(listing);
  // Stops the test when nothing could be read and shows the raw output, in place of one failure
  // for each row of the table.
  ASSERT_FALSE(listed.empty()) << listing;
  for (const auto& [name, def] : expected) {
    const auto found = listed.find(name);
    if (found == listed.end()) {
      // Reported without ending the test, so a single run names all the missing fields. The
      // continue is needed because found points past the end and must not be read.
      ADD_FAILURE() << "not listed: " << name;
      continue;
    }
    // The name is added to the message since the two values alone, often none or 0, would not tell
    // which field differs.
    EXPECT_EQ(found->second, def) << name;
  }
  // Nothing beyond the data model (and the enabled flag every component has).
  EXPECT_EQ(listed.size(), expected.size() + 1);
  // Searched in the raw listing, because the map holds fields and the operations are not among
  // them.
  EXPECT_NE(listing.find("CommandNPC"), std::string::npos) << "the operations are listed too";
}
