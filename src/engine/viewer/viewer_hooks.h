#pragma once
// Where the game and the platform layer plug into the desktop viewer without knowing
// whether a window exists. The service is passive: a headless run may carry it, and then
// nothing ever calls the hooks.
//
// - Debug overlays: callbacks that draw into a DebugDraw while the overlay is shown (F1),
//   in the order they were added. Each gets a section of the overlay's panel under its name.
// - The modal screen: one callback asked every frame whether a modal platform state (a
//   full-screen advert) is up and what it shows, and one told when its close button is
//   clicked. While it is up the viewer draws it over everything, frees the mouse and keeps
//   the game's input and buttons from seeing clicks and keys.
// - Layer colours: what solid colliders are drawn in, by their layer's name; the game names
//   its layers, so it picks their colours too.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/viewer/debug_draw.h"

namespace engine {

using OverlayFn = std::function<void(World&, DebugDraw&)>;
// A panel of the inspector about the selected object: its panel_text lines are shown under the
// panel's name, its lines and labels are drawn in the world. It writes nothing when the
// object is not one it knows.
using InspectorPanelFn = std::function<void(World&, SceneObject& selected, DebugDraw&)>;

// What the modal screen shows this frame.
struct ModalScreen {
  std::string title;              // the large line at the top
  std::string body;               // smaller text under it; may hold several lines
  std::optional<float> countdown; // seconds left, shown rounded up; none: no countdown
  bool can_close = true;          // false: the close button is drawn greyed out and ignores clicks
  std::string close_label = "Close";
};

struct ModalHook {
  // Asked every frame; nothing means no modal state is up.
  std::function<std::optional<ModalScreen>(World&)> screen;
  // The close button was clicked (only while `can_close`). Runs before the frame is stepped.
  std::function<void(World&)> close;
};

class ViewerHooks : public WorldService {
 public:
  using OverlayId = uint32_t;  // 0 is never handed out

  // The world's hooks, added on first use.
  static ViewerHooks& install(World& world);

  // Adds an overlay; keep the id to remove it (a component does so in on_disable).
  OverlayId add_overlay(std::string name, OverlayFn draw);
  // False when no overlay has that id (already removed).
  bool remove_overlay(OverlayId id);
  int overlay_count() const { return int(overlays_.size()); }

  // Runs every overlay into `draw`, each after a panel heading with its name. An overlay
  // may remove itself or add others while it runs; those changes apply from the next call.
  void draw_overlays(World& world, DebugDraw& draw) const;

  // Panels of the inspector, in the order they were added (for as long as the world lives).
  void add_inspector_panel(std::string name, InspectorPanelFn draw) {
    panels_.push_back({std::move(name), std::move(draw)});
  }
  struct InspectorPanel {
    std::string name;
    InspectorPanelFn draw;
  };
  const std::vector<InspectorPanel>& inspector_panels() const { return panels_; }

  // One modal hook at a time: a new one replaces the old; an empty hook clears it.
  void set_modal(ModalHook hook) { modal_ = std::move(hook); }
  void clear_modal() { modal_ = {}; }
  // The modal screen this frame, if the hook says one is up.
  std::optional<ModalScreen> modal_screen(World& world) const;
  // The close button was clicked: forwarded to the hook when the screen allows closing.
  void close_modal(World& world) const;

  // A layer named `layer` is drawn in `color` (replacing any colour it had).
  void set_layer_color(std::string layer, glm::vec4 color) { layer_colors_[std::move(layer)] = color; }
  // Nothing for a layer without a colour of its own.
  std::optional<glm::vec4> layer_color(std::string_view layer) const;

  // How hurt the player is, 0 (unharmed) to 1 (near death): the red edge of the picture.
  // The game names a source asked every drawn frame; without one it reads 0.
  void set_hurt_source(std::function<float(World&)> source) { hurt_ = std::move(source); }
  float hurt(World& world) const;

  // The scene's fog: colour and density per metre (0: none). The default is a dark haze that
  // swallows a hall's far end at about twenty metres: night, not a clear day.
  struct Fog {
    glm::vec3 color{0.01f, 0.012f, 0.018f};
    float density = 0.055f;
  };
  void set_fog(Fog fog) { fog_ = fog; }
  const Fog& fog() const { return fog_; }

 private:
  struct Overlay {
    OverlayId id;
    std::string name;
    OverlayFn draw;
  };
  std::vector<Overlay> overlays_;
  OverlayId next_id_ = 1;
  ModalHook modal_;
  std::map<std::string, glm::vec4, std::less<>> layer_colors_;
  std::vector<InspectorPanel> panels_;
  std::function<float(World&)> hurt_;
  Fog fog_;
};

}  // namespace engine
