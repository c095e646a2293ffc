#pragma once

namespace engine {
// Registers the audio component types and the asset kinds "clip", "mixer", "snapshot" and
// "mixer_group". Safe to call repeatedly.
void register_audio_types();
}  // namespace engine
