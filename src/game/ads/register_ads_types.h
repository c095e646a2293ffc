#pragma once

namespace game {
// The advert manager and the advert triggers.
void register_ads_types();
}  // namespace game
