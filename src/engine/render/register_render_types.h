#pragma once

namespace engine {
// Registers the rendering component types (Renderer, Light, SkinnedMesh, Camera) and the
// asset kind "material". Safe to call repeatedly.
void register_render_types();
}  // namespace engine
