#pragma once
// Traces: optional log lines that show what a run does (sounds, texts, activations, ...),
// written at the frame the change is seen. They only read the game: no random draws, no
// change of order, so a run with traces behaves as one without. Every line goes through the
// log as "trace <kind>: <text>".
#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SceneObject;

enum class TraceKind : uint32_t {
  Audio = 1u << 0,
  Text = 1u << 1,
  Active = 1u << 2,
  Anim = 1u << 3,
  Tags = 1u << 4,
  Lights = 1u << 5,
  Camera = 1u << 6,
  Npc = 1u << 7,
};

std::string_view to_string(TraceKind kind);
// "audio, text, ..." in bit order.
std::string known_trace_kinds();
// A comma-separated list of kind names, or "all"; null with the problem in `error`.
std::optional<uint32_t> parse_trace_kinds(std::string_view list, std::string& error);

namespace detail {
inline uint32_t trace_mask = 0;  // process-wide, like the log it writes through
inline int trace_every = 0;
}  // namespace detail

inline bool trace_on(TraceKind kind) { return (detail::trace_mask & uint32_t(kind)) != 0; }
inline bool tracing_any() { return detail::trace_mask != 0; }
// Continuous changes (a fade's volume) are written when they start and when they settle; with
// an interval of N frames also every N frames in between (0: never in between).
inline int trace_every() { return detail::trace_every; }

// Sets what is traced until the scope ends (tests and the run command).
class TraceScope {
 public:
  explicit TraceScope(uint32_t mask, int every = 0);
  ~TraceScope();
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

 private:
  uint32_t old_mask_;
  int old_every_;
};

void trace_write(TraceKind kind, std::string_view text);

template <typename... Args>
void tracef(TraceKind kind, fmt::format_string<Args...> f, Args&&... args) {
  if (trace_on(kind)) trace_write(kind, fmt::format(f, std::forward<Args>(args)...));
}

// The object's name and its ancestors', from the root: "Level/Player/Pistol".
std::string object_path(const SceneObject& object);
// "'Level/Player/Pistol' <what>", when `kind` is traced.
void trace_object(TraceKind kind, const SceneObject& object, std::string_view what);

}  // namespace engine
