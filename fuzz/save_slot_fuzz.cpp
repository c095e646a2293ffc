// Saved-game slot files: any bytes as save-<n>.json. Most mutations break the checksum, so
// each input is also tried with its checksum made right, which lets the payload reader see
// them. Whatever decodes must encode again and decode to the same saved game.

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/io/checksum.h"
#include "fuzz/fuzz_support.h"
#include "platform/save/save_file.h"

namespace {

void check(std::string_view bytes) {
  std::string why;
  auto game = platform::decode_saved_game(bytes, why);
  if (!game) {
    FUZZ_CHECK(!why.empty(), "a refused save says why");
    return;
  }
  FUZZ_CHECK(game->build_index >= 0, "build index");
  if (const auto& p = game->player) {
    FUZZ_CHECK(std::isfinite(p->position.x) && std::isfinite(p->position.y) && std::isfinite(p->position.z),
               "position");
    FUZZ_CHECK(std::fabs(glm::length(p->rotation) - 1.0f) < 1e-3f, "a unit rotation");
    FUZZ_CHECK(std::isfinite(p->hit_points), "hit points");
  }
  std::string encode_why;
  auto again = platform::encode_saved_game(*game, &encode_why);
  FUZZ_CHECK(again.has_value(), "what was read can be written: " + encode_why);
  auto round = platform::decode_saved_game(*again, why);
  FUZZ_CHECK(round.has_value(), "what was written can be read: " + why + "\n" + *again);
  FUZZ_CHECK(*round == *game, "a round trip keeps the saved game\n" + *again);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::as_text(data, size);
  check(bytes);
  if (bytes.size() > platform::kMaxSaveFileBytes) return 0;
  nlohmann::json file = nlohmann::json::parse(bytes, nullptr, false);
  if (!file.is_object() || !file.contains("payload")) return 0;
  file["checksum"] = engine::checksum_text(file["payload"].dump());
  try {
    check(file.dump());
  } catch (const nlohmann::json::type_error&) {
    // Text the parser took but the writer refuses (not UTF-8) cannot be stamped.
  }
  return 0;
}
