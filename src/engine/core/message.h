#pragma once
// Named messages: send_message(object, "PickUpItem", user) calls the operation of that name
// on every component of the object that offers it, enabled or not. Receivers declared with a
// parameter get the argument; receivers without one are called without it.
#include <string_view>

#include "engine/core/values.h"

namespace engine {

class SceneObject;

enum class Receiver { Optional, Required };

// Returns the number of receivers called. With Receiver::Required and none found, an error
// line names the message and the object.
int send_message(SceneObject& target, std::string_view message, const ArgValue& arg = {},
                 Receiver receiver = Receiver::Optional);

}  // namespace engine
