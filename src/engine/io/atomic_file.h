#pragma once
// Whole-file writes that survive the process being killed at any moment: the target
// holds either its old bytes or its new bytes, never a mix. A temporary file beside the
// target is written, flushed to disk, renamed over the target, and the folder is
// flushed so that the rename itself is durable.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The points of an atomic write at which a test may stop the process.
enum class AtomicWriteStep {
  AfterTempOpen,      // temporary file created, still empty
  AfterPartialWrite,  // first half of the bytes written
  AfterWrite,         // all bytes written, not yet flushed
  AfterFsync,         // temporary file flushed to disk
  AfterRename,        // temporary file renamed over the target
  AfterDirFsync,      // folder flushed; the write is complete
};
inline constexpr AtomicWriteStep kAllAtomicWriteSteps[] = {
    AtomicWriteStep::AfterTempOpen, AtomicWriteStep::AfterPartialWrite, AtomicWriteStep::AfterWrite,
    AtomicWriteStep::AfterFsync,    AtomicWriteStep::AfterRename,       AtomicWriteStep::AfterDirFsync};

std::string_view to_string(AtomicWriteStep step);  // "after-temp-open", ...

// Test-only fault hook: called at every step of every atomic write in this process.
// nullptr (the default) turns it off. A plain function so that a forked child can
// kill itself from it without touching anything shared.
using AtomicWriteProbe = void (*)(AtomicWriteStep step);
void set_atomic_write_probe(AtomicWriteProbe probe);

// Replaces the file at `path` with `bytes`, creating its folder (recursively) when
// absent. Leftover temporary files of this target from processes that died mid-write
// are removed first. Returns false with a message naming the path and the cause.
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                       std::string* error = nullptr);

// Nothing the game reads is near this size; a larger file is refused before it is read.
inline constexpr size_t kMaxReadFileBytes = size_t(64) << 20;

// The whole file, or nullopt. A file that does not exist leaves `error` empty; any other
// failure (a folder, device or named pipe in its place, refused without blocking; no
// permission, a read error, more than `max_bytes`) sets it.
std::optional<std::string> read_file(const std::filesystem::path& path, std::string* error = nullptr,
                                     size_t max_bytes = kMaxReadFileBytes);

// Creates `dir` and its missing parents. True when the folder exists afterwards.
bool ensure_directory(const std::filesystem::path& dir, std::string* error = nullptr);

// The name of the temporary file a process with `pid` uses for `target`. Readers only
// ever open the target itself, so a leftover one is never mistaken for data.
std::filesystem::path atomic_temp_path(const std::filesystem::path& target, long pid);

}  // namespace engine
