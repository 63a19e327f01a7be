#pragma once
#include "engine/core/Object.h"

namespace game {

// Placeholder until banner advertising lands: insetting a rectangle to the safe area.
class AdBannerManager {
  public:
    // Insets the rectangle to the device's safe area (offsets in canvas units).
    static void SetSafeArea(engine::SceneObject* _rect, bool _banner);
    // No banner is shown until banner advertising lands.
    static bool IsShow() { return false; }
    static float BannerHeight() { return 0; }
};

} // namespace game
