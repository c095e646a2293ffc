#pragma once
// A game controller as the game sees it: two sticks, two triggers and the face, shoulder,
// stick, menu and d-pad buttons, under the names input scripts use ("left_x", "a",
// "dpad_up"). Sticks read -1..1 with +x right and +y up; triggers 0..1 (pressed in). Every
// pad plugged in drives this one pad.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// M(enumerator, name)
#define GAME_PAD_AXES(M) \
  M(LeftX, "left_x") M(LeftY, "left_y") M(RightX, "right_x") M(RightY, "right_y") \
  M(LeftTrigger, "left_trigger") M(RightTrigger, "right_trigger")

#define GAME_PAD_BUTTONS(M)                                                                              \
  M(A, "a") M(B, "b") M(X, "x") M(Y, "y") M(Back, "back") M(Start, "start") M(LeftStick, "left_stick")  \
  M(RightStick, "right_stick") M(LeftShoulder, "left_shoulder") M(RightShoulder, "right_shoulder")      \
  M(DpadUp, "dpad_up") M(DpadDown, "dpad_down") M(DpadLeft, "dpad_left") M(DpadRight, "dpad_right")

enum class PadAxis : uint8_t {
#define GAME_PAD_ENUM(e, n) e,
  GAME_PAD_AXES(GAME_PAD_ENUM)
};
enum class PadButton : uint8_t {
  GAME_PAD_BUTTONS(GAME_PAD_ENUM)
#undef GAME_PAD_ENUM
};

inline constexpr int kPadAxisCount = int(PadAxis::RightTrigger) + 1;
inline constexpr int kPadButtonCount = int(PadButton::DpadRight) + 1;

std::string_view pad_axis_name(PadAxis axis);
std::string_view pad_button_name(PadButton button);
// Exact, lower-case names only, as with keys.
std::optional<PadAxis> pad_axis_from_name(std::string_view name);
std::optional<PadButton> pad_button_from_name(std::string_view name);
// "left_x, left_y, ...", for messages that list what may be written.
std::string_view pad_axis_names();
std::string_view pad_button_names();

// A trigger reads 0..1; a stick -1..1.
inline bool pad_axis_is_trigger(PadAxis a) { return a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger; }

// The pad as this frame sees it.
struct PadState {
  struct Edge {
    bool held = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
  };
  std::array<float, kPadAxisCount> axes{};
  std::array<Edge, kPadButtonCount> buttons{};

  float axis(PadAxis a) const { return axes[size_t(a)]; }
  const Edge& button(PadButton b) const { return buttons[size_t(b)]; }
};

}  // namespace engine
