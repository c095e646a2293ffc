#pragma once
// What a quality level lets the viewer draw. Headless runs carry it and never read it.
namespace engine {

struct RenderQuality {
  int shadow_resolution = 512;   // pixels per side of one shadow view (the atlas is 4 x 4 views); 0: none [Limit: 0, 128..1024]
  int shadow_filter = 2;         // soft-edge radius in shadow texels, 0: one hardware-filtered tap [Limit: 0..2]
  int shadowed_lights = 4;       // lights that cast shadows, the flashlight first [Limit: 0..8]
  int point_shadows = 1;         // of those, point lights (six views each) [Limit: 0..2]
  bool bloom = true;             // glow around emissive and very bright surfaces
  bool post_effects = true;      // vignette and film grain (the pain vignette always shows)
  float render_scale = 1.0f;     // fraction of the screen's pixels the scene is lit at [Limit: 0.25..1]
  int texture_anisotropy = 4;    // most texture reads along a surface seen edge-on, 1: plain mipmaps [Limit: 1..16]
};

}  // namespace engine
