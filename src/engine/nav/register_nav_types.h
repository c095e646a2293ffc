#pragma once

namespace engine {

// Registers the navigation components (agent, link, area volume) with the type registry.
// Runs once; later calls do nothing.
void register_nav_types();

}  // namespace engine
