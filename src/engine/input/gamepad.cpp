/*
 * Turns pad axes and buttons into their script names and back. The name tables and joined lists
 * are built from the header's GAME_PAD_AXES and GAME_PAD_BUTTONS, which also make the enums, so a
 * name's index is its enumerator's value and both directions agree.
 */
#include "engine/input/gamepad.h"

namespace engine {

namespace {

constexpr std::array<std::string_view, kPadAxisCount> kAxisNames{
#define GAME_PAD_NAME(e, n) n,
    GAME_PAD_AXES(GAME_PAD_NAME)};
constexpr std::array<std::string_view, kPadButtonCount> kButtonNames{GAME_PAD_BUTTONS(GAME_PAD_NAME)};
#undef GAME_PAD_NAME

// Adjacent string literals join into one, so each list is put together at compile time.
#define GAME_PAD_LISTED(e, n) n ", "
constexpr std::string_view kAxisList{GAME_PAD_AXES(GAME_PAD_LISTED)};
constexpr std::string_view kButtonList{GAME_PAD_BUTTONS(GAME_PAD_LISTED)};
#undef GAME_PAD_LISTED

// A linear, exact match; no match gives nullopt.
template <typename E, size_t N>
std::optional<E> find(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) return E(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view pad_axis_name(PadAxis axis) { return kAxisNames[size_t(axis)]; }
std::string_view pad_button_name(PadButton button) { return kButtonNames[size_t(button)]; }
std::optional<PadAxis> pad_axis_from_name(std::string_view name) { return find<PadAxis>(kAxisNames, name); }
std::optional<PadButton> pad_button_from_name(std::string_view name) { return find<PadButton>(kButtonNames, name); }
// The lists end in ", ", which is left off.
std::string_view pad_axis_names() { return kAxisList.substr(0, kAxisList.size() - 2); }
std::string_view pad_button_names() { return kButtonList.substr(0, kButtonList.size() - 2); }

}  // namespace engine
