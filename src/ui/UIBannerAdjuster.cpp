/*
 * Moves one vertical edge of a stretched rectangle by the banner's height while the banner is
 * shown. OnEnable adjusts at once, and OnUpdate compares the banner's state with the one last seen
 * and adjusts again on a change.
 */
#include "ui/UIBannerAdjuster.h"

#include "ads/AdBannerManager.h"

namespace game {

void UIBannerAdjuster::OnEnable() {
    Adjust();
}

void UIBannerAdjuster::OnUpdate() {
    if (AdBannerManager::IsShow() != seenShow) Adjust();
}

void UIBannerAdjuster::Adjust() {
    bool shown = AdBannerManager::IsShow();
    // Noted before the early returns, so that a rectangle left alone isn't tried again on every
    // update.
    seenShow = shown;
    auto* rect = Object()->Rect();
    if (!rect) return;
    // The edges are taken once, before the first shift. Later positions are computed from them: a
    // top offset of -20 with a banner of 100 becomes -120, then -20 again.
    if (!initialized) {
        offsetMin = rect->offsetMin();
        offsetMax = rect->offsetMax();
        initialized = true;
    }
    // An offset moves an edge as needed only if the anchors span the parent's full height.
    if (rect->anchorMin.y != 0 || rect->anchorMax.y != 1) return;
    bool top = AdBannerManager::IsTop();
    if (!adjustBanner && shown) {
        float h = AdBannerManager::BannerHeight();
        if (top)
            rect->SetOffsetMax({rect->offsetMax().x, offsetMax.y - h});
        else
            rect->SetOffsetMin({rect->offsetMin().x, offsetMin.y + h});
        adjustBanner = true;
    } else if (adjustBanner && !shown) {
        if (top)
            rect->SetOffsetMax({rect->offsetMax().x, offsetMax.y});
        else
            rect->SetOffsetMin({rect->offsetMin().x, offsetMin.y});
        adjustBanner = false;
    }
}

} // namespace game
