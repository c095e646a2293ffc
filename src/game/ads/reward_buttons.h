#pragma once
// The two buttons of the game-over panel. Each takes the Button on its own object before its
// first frame and listens to its clicks: the revive button asks the scene's reward giver for
// the rewarded advert and then chooses the revive as its reward; the decline button has the
// giver restart the level at once.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"

namespace game {

class ButtonShowRewardRevive : public engine::Component {
  GAME_COMPONENT(ButtonShowRewardRevive)

 public:
  static void describe(engine::TypeInfo<ButtonShowRewardRevive>& t);
  engine::Ref<engine::Button> Button;  // the button on this object, taken before the first frame

  void clicked();

 protected:
  void on_start() override;

 private:
  bool warned_no_giver_ = false;
};

class ButtonCancelRewardRevive : public engine::Component {
  GAME_COMPONENT(ButtonCancelRewardRevive)

 public:
  static void describe(engine::TypeInfo<ButtonCancelRewardRevive>& t);
  engine::Ref<engine::Button> Button;

  void clicked();

 protected:
  void on_start() override;

 private:
  bool warned_no_giver_ = false;
};

}  // namespace game
