/*
 * Connects two UI buttons to the scene's reward giver. Before the first frame each component takes
 * the Button beside it and adds a listener that leads to its own clicked(). The giver is looked up
 * in its class-wide slot at each click and is not kept, so only the slot's current holder is ever
 * asked.
 */
#include "game/ads/reward_buttons.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/ads/show_give_reward_ad.h"

namespace game {
namespace {

// Takes the button on the component's own object and has its clicks call `clicked`.
template <typename T>
void listen(T& component) {
  component.Button = component.template get_component<engine::Button>();
  if (!component.Button) {
    engine::log_errorf("{} on '{}': there is no Button on this object; clicks do nothing", T::kTypeName,
                       component.object().name());
    return;
  }
  // The listener keeps a Ref, not a raw pointer, and tests it on each click, so it does nothing
  // once the component is gone.
  engine::Ref<T> self(&component);
  component.Button->on_click.add_listener([self] {
    if (T* c = self.get()) c->clicked();
  });
}

// The caller passes its own flag by reference, so each button logs a missing giver once, however
// often it is clicked.
ShowGiveRewardAD* reward_giver(engine::Component& c, bool& warned) {
  ShowGiveRewardAD* giver = ShowGiveRewardAD::ShowGiveRewardADComponent.get();
  if (!giver && !warned) {
    engine::log_errorf("{} on '{}': this scene has no ShowGiveRewardAD; the click does nothing", c.type_name(),
                       c.object().name());
    warned = true;
  }
  return giver;
}

}  // namespace

void ButtonShowRewardRevive::describe(engine::TypeInfo<ButtonShowRewardRevive>& t) {
  t.field("Button", &ButtonShowRewardRevive::Button);
}

void ButtonShowRewardRevive::on_start() { listen(*this); }

void ButtonShowRewardRevive::clicked() {
  ShowGiveRewardAD* giver = reward_giver(*this, warned_no_giver_);
  if (!giver) return;
  giver->ShowReward();
  // Chosen after the request: the reward itself comes later, through the main loop.
  giver->RewardNumber = 1;
}

void ButtonCancelRewardRevive::describe(engine::TypeInfo<ButtonCancelRewardRevive>& t) {
  t.field("Button", &ButtonCancelRewardRevive::Button);
}

void ButtonCancelRewardRevive::on_start() { listen(*this); }

void ButtonCancelRewardRevive::clicked() {
  if (ShowGiveRewardAD* giver = reward_giver(*this, warned_no_giver_)) giver->CancelReward();
}

}  // namespace game
