/*
 * Insets a stretched panel's top or bottom edge by the banner's height and puts it back later, or
 * trims a panel that is too tall for its width.
 */
#include "escape/EscPanelAdjuster.h"

#include "ads/AdBannerManager.h"
#include "engine/ui/UiSystem.h"

namespace game {

void EscPanelAdjuster::ExecuteAdjust() {
    if (adjustAd) AdjustBanner();
    if (adjustHeight) AdjustHeight();
}

void EscPanelAdjuster::AdjustBanner() {
    bool shown = AdBannerManager::IsShow();
    // resized records that the inset is in place, so repeated calls do not shrink the panel twice.
    if (shown == resized) return;
    auto* p = panel.get();
    if (!p || !p->Rect()) return;
    auto& r = *p->Rect();
    if (r.anchorMin.y != 0 || r.anchorMax.y != 1) return;
    bool top = AdBannerManager::IsTop();
    if (shown) {
        float h = AdBannerManager::BannerHeight();
        if (top) {
            cacheOffsetY = r.offsetMax().y;
            r.SetOffsetMax({r.offsetMax().x, cacheOffsetY - h});
        } else {
            cacheOffsetY = r.offsetMin().y;
            r.SetOffsetMin({r.offsetMin().x, cacheOffsetY + h});
        }
        resized = true;
    } else {
        if (top)
            r.SetOffsetMax({r.offsetMax().x, cacheOffsetY});
        else
            r.SetOffsetMin({r.offsetMin().x, cacheOffsetY});
        resized = false;
    }
}

void EscPanelAdjuster::AdjustHeight() {
    auto* p = panel.get();
    if (!p || !p->Rect()) return;
    engine::Vec2 size = engine::ui::RectSize(p);
    float limit = size.x * adjustHeightAspect;
    if (size.y <= limit) return;
    // Half the excess comes off each end: 400 wide with aspect 1.5 allows 600, so a height of 700
    // loses 50 above and below.
    float d = (size.y - limit) * 0.5f;
    auto& r = *p->Rect();
    r.SetOffsets({r.offsetMin().x, r.offsetMin().y + d}, {r.offsetMax().x, r.offsetMax().y - d});
}

} // namespace game
