#pragma once
// The bytes of one save slot file:
//
//   {"format": 1, "checksum": "fnv1a64:<16 hex digits>", "payload": {...}}
//
// The checksum is FNV-1a (64 bits) of the payload written compactly (nlohmann's dump with
// sorted keys and shortest round-trip numbers, which reads back to the same text), so any
// change to what the payload says is caught, whatever its layout in the file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/save/saved_game.h"

namespace platform {

inline constexpr int kSaveFormat = 1;
inline constexpr size_t kMaxSaveFileBytes = 1 << 20;  // anything larger is not ours

// Empty when the game holds a value JSON cannot carry (a coordinate that is not finite),
// with the reason in `why`.
std::optional<std::string> encode_saved_game(const SavedGame& game, std::string* why = nullptr);
// The saved game, or nullopt with the reason (bad JSON, wrong shape, checksum mismatch...).
std::optional<SavedGame> decode_saved_game(std::string_view bytes, std::string& why);

}  // namespace platform
