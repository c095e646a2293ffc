#pragma once
// The simulated advert or consent form on screen, shown by the desktop viewer as a modal
// screen with its countdown and a close button.

namespace engine {
class World;
}

namespace platform {

// Hands the advert network's on-screen state to the viewer's modal hook.
void show_adverts_in_viewer(engine::World& world);

}  // namespace platform
