/*
 * Turns a saved game into checksummed JSON text and back. Encoding checks the player's values,
 * builds a payload object, and wraps it with a format number and a checksum of its compact text.
 * Decoding goes from the outside in: size, JSON syntax, format, checksum, and only then the
 * fields, so a reason names the first layer that failed. A failure gives no game at all, never a
 * half-filled one.
 */
#include "platform/save/save_file.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/io/checksum.h"
#include "engine/io/json_reader.h"

namespace platform {
namespace {

// The length of a rotation's four components, in double: a float's square overflows from
// about 1.8e19, which would make a huge but finite rotation look like a zero one.
double length_in_double(float x, float y, float z, float w) {
  const double dx = x, dy = y, dz = z, dw = w;
  return std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
}

using nlohmann::json;

bool finite(const engine::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The "player" key is written only when there is a player state; decode_saved_game takes its
// absence as a game without one.
json payload_of(const SavedGame& game) {
  json p = {{"build_index", game.build_index}, {"scene", game.scene}, {"spawn_point", game.spawn_point}};
  if (const auto& s = game.player) {
    json ammo = json::array();
    for (const WeaponAmmo& a : s->ammunition) {
      json entry = {{"weapon", a.weapon}, {"amount", a.amount}};
      // A negative count means the magazine's content is not known. The key is then left out,
      // because Reader::player refuses a negative value.
      if (a.in_magazine >= 0) entry["in_magazine"] = a.in_magazine;
      ammo.push_back(std::move(entry));
    }
    // The rotation goes out as x, y, z, w. Reader::player depends on this order when it moves w to
    // the front for the Quat constructor.
    p["player"] = {{"position", {s->position.x, s->position.y, s->position.z}},
                   {"rotation", {s->rotation.x, s->rotation.y, s->rotation.z, s->rotation.w}},
                   {"hit_points", s->hit_points},
                   {"weapons_owned", s->weapons_owned},
                   {"ammunition", ammo},
                   {"current_weapon", s->current_weapon}};
  }
  return p;
}

// Field readers: each sets `why` to "<path>: <problem>" and returns false.
struct Reader {
  // Refers to the caller's string, which is written only on failure; a later failure replaces an
  // earlier one.
  std::string& why;

  bool fail(std::string_view path, std::string_view problem) {
    why = fmt::format("{}: {}", path, problem);
    return false;
  }
  // The returned pointer points into `obj`, so it is good only while the parsed document lives and
  // is not changed. An empty path stands for the root: "format" is then reported as "/format".
  const json* member(const json& obj, const char* key, std::string_view path) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      fail(fmt::format("{}/{}", path, key), "missing");
      return nullptr;
    }
    return &*it;
  }
  bool int32(const json& v, std::string_view path, int32_t& out) {
    // A number written with a fraction is refused even when its value is whole, such as 3.0.
    if (!v.is_number_integer()) return fail(path, "not a whole number");
    // Large unsigned values must be compared before conversion to signed: 18446744073709551615
    // would turn into -1 and pass the range test below.
    if (v.is_number_unsigned()) {
      if (v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())) return fail(path, "out of range");
    } else {
      const int64_t i = v.get<int64_t>();
      if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
        return fail(path, "out of range");
      }
    }
    out = int32_t(v.get<int64_t>());
    return true;
  }
  bool number(const json& v, std::string_view path, float& out) {
    if (!v.is_number()) return fail(path, "not a number");
    const double d = v.get<double>();
    // The range is tested in double, before narrowing: 1e39 is finite as a double but does not fit
    // a float.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
      return fail(path, "not a finite number");
    }
    out = float(d);
    return true;
  }
  bool text(const json& v, std::string_view path, std::string& out) {
    if (!v.is_string()) return fail(path, "not a text");
    out = v.get<std::string>();
    return true;
  }
  // `out` must have room for n floats. Elements before a bad one have already been written when
  // this returns false.
  bool floats(const json& v, std::string_view path, float* out, size_t n) {
    if (!v.is_array() || v.size() != n) return fail(path, fmt::format("not a list of {} numbers", n));
    for (size_t i = 0; i < n; ++i) {
      if (!number(v[i], fmt::format("{}/{}", path, i), out[i])) return false;
    }
    return true;
  }

  // Fills `out` as it goes, so after a failure it holds a mixture and must be thrown away, as
  // decode_saved_game does.
  bool player(const json& v, PlayerSaveState& out) {
    const std::string_view path = "/payload/player";
    if (!v.is_object()) return fail(path, "not an object");
    const json* pos = member(v, "position", path);
    const json* rot = member(v, "rotation", path);
    const json* hp = member(v, "hit_points", path);
    const json* owned = member(v, "weapons_owned", path);
    const json* ammo = member(v, "ammunition", path);
    const json* current = member(v, "current_weapon", path);
    // All six lookups run before this test, so with several members missing the reason names the
    // last one looked up.
    if (!pos || !rot || !hp || !owned || !ammo || !current) return false;
    float p[3], q[4];
    if (!floats(*pos, "/payload/player/position", p, 3) || !floats(*rot, "/payload/player/rotation", q, 4)) return false;
    const double len = length_in_double(q[0], q[1], q[2], q[3]);
    if (!(len > 1e-6)) return fail("/payload/player/rotation", "not a rotation (zero length)");
    out.position = engine::Vec3(p[0], p[1], p[2]);
    // A saved unit rotation reads back bit for bit; only a hand-edited one is renormalised.
    const engine::Quat rotation(q[3], q[0], q[1], q[2]);
    // Lengths within 0.0001 of 1 count as unit. A stored (0, 0, 0, 2) has length 2 and becomes (0,
    // 0, 0, 1); the division stays in double until the final cast.
    out.rotation = std::fabs(len - 1.0) > 1e-4
                       ? engine::Quat(float(double(q[3]) / len), float(double(q[0]) / len), float(double(q[1]) / len),
                                      float(double(q[2]) / len))
                       : rotation;
    if (!number(*hp, "/payload/player/hit_points", out.hit_points)) return false;
    // A dead player restored would die again at once, and the save zone would write that
    // death over the slot and its backup: such a slot is damaged.
    if (out.hit_points < kMinSavedHitPoints) return fail("/payload/player/hit_points", "the player is dead (below 1)");
    if (!owned->is_array()) return fail("/payload/player/weapons_owned", "not a list");
    out.weapons_owned.clear();
    for (size_t i = 0; i < owned->size(); ++i) {
      int32_t w = 0;
      if (!int32((*owned)[i], fmt::format("/payload/player/weapons_owned/{}", i), w)) return false;
      out.weapons_owned.push_back(w);
    }
    if (!ammo->is_array()) return fail("/payload/player/ammunition", "not a list");
    out.ammunition.clear();
    for (size_t i = 0; i < ammo->size(); ++i) {
      const std::string at = fmt::format("/payload/player/ammunition/{}", i);
      const json& entry = (*ammo)[i];
      if (!entry.is_object()) return fail(at, "not an object");
      const json* weapon = member(entry, "weapon", at);
      const json* amount = member(entry, "amount", at);
      WeaponAmmo a;
      // The null tests come first, since the reads after them dereference both pointers.
      if (!weapon || !amount || !int32(*weapon, at + "/weapon", a.weapon) || !int32(*amount, at + "/amount", a.amount)) {
        return false;
      }
      if (a.amount < 0) return fail(at + "/amount", "below zero");
      // Optional: older slots count only the total.
      if (const auto it = entry.find("in_magazine"); it != entry.end()) {
        if (!int32(*it, at + "/in_magazine", a.in_magazine)) return false;
        if (a.in_magazine < 0) return fail(at + "/in_magazine", "below zero");
        // The amount includes the rounds in the magazine: 30 in total with 12 in the magazine
        // leaves 18 outside it.
        if (a.in_magazine > a.amount) return fail(at + "/in_magazine", "more than the rounds in total");
      }
      out.ammunition.push_back(a);
    }
    return int32(*current, "/payload/player/current_weapon", out.current_weapon);
  }
};

}  // namespace

// Here `why` may be null, unlike in decode_saved_game. The text is returned, not written anywhere,
// so a refusal leaves any existing slot untouched.
std::optional<std::string> encode_saved_game(const SavedGame& game, std::string* why) {
  auto fail = [&](std::string text) -> std::optional<std::string> {
    if (why) *why = std::move(text);
    return std::nullopt;
  };
  if (const auto& s = game.player) {
    if (!finite(s->position)) return fail("the player's position is not finite");
    const engine::Quat& r = s->rotation;
    const double len = length_in_double(r.x, r.y, r.z, r.w);
    // An infinite or NaN component makes the length non-finite, so this one test covers all four
    // components.
    if (!std::isfinite(len) || !(len > 1e-6)) {
      return fail("the player's rotation is not a rotation");
    }
    // Must come before the comparison below: NaN is not less than anything and would pass it.
    if (!std::isfinite(s->hit_points)) return fail("the player's hit points are not finite");
    if (s->hit_points < kMinSavedHitPoints) return fail("the player is dead");
    for (const WeaponAmmo& a : s->ammunition) {
      if (a.amount < 0) return fail(fmt::format("the ammunition of weapon {} is below zero", a.weapon));
    }
  }
  try {
    const json payload = payload_of(game);
    // The checksum covers the payload's compact dump, while the file itself is indented by two
    // spaces. The reader must hash the same compact form.
    const json file = {{"format", kSaveFormat}, {"checksum", engine::checksum_text(payload.dump())}, {"payload", payload}};
    return file.dump(2) + "\n";
  } catch (const json::exception&) {
    // Building the objects accepts any bytes; it is dump() that throws on a string that is not
    // UTF-8, such as a broken scene name.
    return fail("a name is not valid UTF-8 text");
  }
}

std::optional<SavedGame> decode_saved_game(std::string_view bytes, std::string& why) {
  // Tested before parsing, so an oversized file costs no parsing work or memory.
  if (bytes.size() > kMaxSaveFileBytes) {
    why = fmt::format("the file is {} bytes, over the limit of {}", bytes.size(), kMaxSaveFileBytes);
    return std::nullopt;
  }
  json file;
  if (auto problem = engine::parse_json(bytes, file, {.comments = false})) {
    // Too deep a file is named as such: the checksum's writer would overflow the stack on it.
    if (problem->message.rfind("not JSON", 0) == 0) {
      why = "not valid JSON (damaged or cut short)";
    } else {
      why = problem->pointer.empty() ? problem->message : problem->pointer + ": " + problem->message;
    }
    return std::nullopt;
  }
  Reader r{why};
  if (!file.is_object()) {
    r.fail("/", "not an object");
    return std::nullopt;
  }
  const json* format = r.member(file, "format", "");
  const json* checksum = r.member(file, "checksum", "");
  const json* payload = r.member(file, "payload", "");
  if (!format || !checksum || !payload) return std::nullopt;
  // Tested before the checksum, so a file of another format is reported as that and not as
  // damaged.
  if (*format != kSaveFormat) {
    r.fail("/format", fmt::format("not format {}", kSaveFormat));
    return std::nullopt;
  }
  if (!payload->is_object()) {
    r.fail("/payload", "not an object");
    return std::nullopt;
  }
  // Hashes the parsed payload written out again, not the file's bytes. Changed indentation or key
  // order therefore still matches, while hit points edited from 50.0 to 90.0 do not, unless the
  // checksum is updated too.
  if (!checksum->is_string() || checksum->get<std::string>() != engine::checksum_text(payload->dump())) {
    r.fail("/checksum", "does not match the payload");
    return std::nullopt;
  }
  SavedGame game;
  const json* index = r.member(*payload, "build_index", "/payload");
  const json* scene = r.member(*payload, "scene", "/payload");
  const json* spawn = r.member(*payload, "spawn_point", "/payload");
  if (!index || !scene || !spawn) return std::nullopt;
  if (!r.int32(*index, "/payload/build_index", game.build_index) || !r.text(*scene, "/payload/scene", game.scene) ||
      !r.text(*spawn, "/payload/spawn_point", game.spawn_point)) {
    return std::nullopt;
  }
  // A matching checksum shows only that the payload agrees with it, so the field values still need
  // their own range tests.
  if (game.build_index < 0) {
    r.fail("/payload/build_index", "below zero");
    return std::nullopt;
  }
  // Only a missing key means no player; an explicit null reaches Reader::player and is refused as
  // not an object.
  if (auto it = payload->find("player"); it != payload->end()) {
    PlayerSaveState state;
    if (!r.player(*it, state)) return std::nullopt;
    game.player = std::move(state);
  }
  return game;
}

}  // namespace platform
