#pragma once
// The menus' components: settings screen, pause menu, main menu parts, subtitle display.
namespace game {
void register_menu_types();
}
