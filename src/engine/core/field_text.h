#pragma once
// A field's value as text, as `game describe` and watches print it.
#include <string>

#include "engine/core/values.h"

namespace engine {

// `kind` tells how a number was declared: a 32-bit float prints as the float it is.
// References print as the path of what they name (`game describe` shows only whether one is
// set: pass `paths` false).
std::string field_text(const FieldValue& v, FieldKind kind, bool paths = true);

}  // namespace engine
