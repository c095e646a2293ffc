#pragma once

namespace game {
// Layered music and the soundtracks that survive scene loads.
void register_audio_types();
}  // namespace game
