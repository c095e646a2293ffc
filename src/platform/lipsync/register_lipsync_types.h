#pragma once

namespace platform {
// The lip-sync component (once per process).
void register_lipsync_types();
}  // namespace platform
