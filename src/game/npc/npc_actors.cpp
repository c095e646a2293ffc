/*
 * Assembles a complete NPC while its object is inactive, then switches it on, because activation
 * is what runs the brain's set-up and that set-up looks for the other components. The default
 * animator parameters carry the names that the brain and the damage receiver write. The parts
 * handed back are plain pointers that own nothing.
 */
#include "game/npc/npc_actors.h"

#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_parameters.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/npc/ai.h"
#include "game/npc/damage_receiver.h"
#include "game/npc/npc_attack.h"

namespace game {

using engine::SceneObject;

// Each call makes a new set, so NPCs built with the default do not share one.
std::shared_ptr<engine::AnimatorParameterSet> npc_animator_parameters() {
  using T = engine::AnimatorParameterType;
  return std::make_shared<engine::AnimatorParameterSet>(
      std::vector<engine::AnimatorParameter>{{"AnimState", T::Int},
                                             {"AttackState", T::Int},
                                             {"HitState", T::Int},
                                             {"Attack", T::Trigger},
                                             {"Hit", T::Bool},
                                             {"IdleWalkRunAttack", T::Bool},
                                             {"Jump", T::Bool},
                                             {"Climb", T::Bool},
                                             {"Swimming", T::Bool},
                                             {"Dead", T::Bool}},
      1);
}

KitNpcParts build_kit_npc(engine::World& world, const KitNpcOptions& options) {
  KitNpcParts n;
  SceneObject& o = world.create_object(options.name);
  // Must come before the first component, or the brain would be enabled half built.
  o.set_active(false);
  o.set_layer(kKitNpcLayer);
  o.transform().set_position(options.position);
  auto& body = o.add_component<engine::CapsuleCollider>();
  body.set_radius(0.4f);
  body.set_height(2.0f);
  // Centred 1 above the origin, the capsule of height 2 spans 0 to 2, which puts options.position
  // at the feet.
  body.set_center({0, 1, 0});
  o.add_component<engine::Rigidbody>().set_kinematic(true);
  n.agent = &o.add_component<engine::NavAgent>();
  n.receiver = &o.add_component<DamageReceiver>();
  n.attack = &o.add_component<NpcAttack>();
  n.model = &world.create_object(options.model_name, &o.transform());
  n.animator = &n.model->add_component<engine::Animator>();
  n.animator->set_controller(options.animator_parameters ? options.animator_parameters : npc_animator_parameters());
  n.ai = &o.add_component<AI>();
  // Points the set-up at the model child, where the animator is; left empty, it would search the
  // NPC's own object.
  n.ai->animation.objectWithAnims = &n.model->transform();
  // Runs after the defaults above, so the caller can override them. An empty std::function would
  // throw if called.
  if (options.configure) options.configure(*n.ai);
  o.set_active(options.activate);
  n.object = &o;
  return n;
}

}  // namespace game
