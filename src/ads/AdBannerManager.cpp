#include "ads/AdBannerManager.h"

#include "engine/platform/Screen.h"
#include "engine/ui/UiSystem.h"

namespace game {

void AdBannerManager::SetSafeArea(engine::SceneObject* _rect, bool _banner) {
    (void)_banner;
    if (!_rect || !_rect->Rect()) return;
    // Until the banner code lands: a stretched panel keeps clear of the screen's insets.
    auto safe = engine::platform::Screen::SafeArea();
    float w = float(engine::platform::Screen::Width()), h = float(engine::platform::Screen::Height());
    auto p = engine::ui::PlacementOf(_rect->Parent());
    float sx = p.scale.x > 0 ? p.scale.x : 1, sy = p.scale.y > 0 ? p.scale.y : 1;
    auto& r = *_rect->Rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.SetOffsets({safe.x / sx, safe.y / sy}, {-(w - safe.xMax()) / sx, -(h - safe.yMax()) / sy});
}

} // namespace game
