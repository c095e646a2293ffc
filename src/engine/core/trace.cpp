/*
 * Turns trace kinds into names and back through one table, holds the process-wide trace settings
 * for the length of a scope, and writes the lines. A kind list from outside becomes a bit mask; a
 * scope installs that mask, and the writers reach the log through trace_write. That function does
 * not look at the mask itself, so callers test it first.
 */
#include "engine/core/trace.h"

#include <array>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {

// A kind left out of this table prints as "?" and cannot be parsed. "all" is not a row, since it
// stands for no single bit.
constexpr std::array<std::pair<TraceKind, std::string_view>, 8> kKinds{{
    {TraceKind::Audio, "audio"},
    {TraceKind::Text, "text"},
    {TraceKind::Active, "active"},
    {TraceKind::Anim, "anim"},
    {TraceKind::Tags, "tags"},
    {TraceKind::Lights, "lights"},
    {TraceKind::Camera, "camera"},
    {TraceKind::Npc, "npc"},
}};

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::string_view to_string(TraceKind kind) {
  for (const auto& [k, name] : kKinds) {
    if (k == kind) return name;
  }
  return "?";
}

std::string known_trace_kinds() {
  std::string out;
  for (const auto& [k, name] : kKinds) out += (out.empty() ? "" : ", ") + std::string(name);
  return out + ", all";
}

// "audio, npc" gives 1 | 128 = 129. One bad item rejects the whole list.
std::optional<uint32_t> parse_trace_kinds(std::string_view list, std::string& error) {
  uint32_t mask = 0;
  size_t start = 0;
  // With <=, a trailing comma still yields one last, empty item, which is reported as an error; so
  // is an empty list.
  while (start <= list.size()) {
    const size_t comma = list.find(',', start);
    const std::string_view item = trim(list.substr(start, comma == std::string_view::npos ? list.npos : comma - start));
    bool found = item == "all";
    if (found) mask = ~0u;
    for (const auto& [k, name] : kKinds) {
      if (item == name) {
        mask |= uint32_t(k);
        found = true;
      }
    }
    if (!found) {
      error = item.empty() ? fmt::format("an empty trace kind in '{}' (the kinds are {})", list, known_trace_kinds())
                           : fmt::format("unknown trace kind '{}' (the kinds are {})", item, known_trace_kinds());
      return std::nullopt;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return mask;
}

// Scopes nest: each puts back what it found, so they must end in reverse order.
TraceScope::TraceScope(uint32_t mask, int every) : old_mask_(detail::trace_mask), old_every_(detail::trace_every) {
  detail::trace_mask = mask;
  detail::trace_every = every;
}

TraceScope::~TraceScope() {
  detail::trace_mask = old_mask_;
  detail::trace_every = old_every_;
}

void trace_write(TraceKind kind, std::string_view text) {
  log_line(LogLevel::Trace, fmt::format("{}: {}", to_string(kind), text));
}

void trace_object(TraceKind kind, const SceneObject& object, std::string_view what) {
  // Tested before the path is built, so an untraced kind costs no walk or strings.
  if (trace_on(kind)) trace_write(kind, fmt::format("'{}' {}", object_path(object), what));
}

std::string object_path(const SceneObject& object) {
  std::vector<const SceneObject*> chain;
  for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->object());
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) out += (out.empty() ? "" : "/") + (*it)->name();
  return out;
}

}  // namespace engine
