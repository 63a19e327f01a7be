#include "engine/ads/AdBannerStandIn.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine::ads {

bool AdBannerStandIn::Available() const {
    return AdSettings::Mode() != AdMode::None;
}

void AdBannerStandIn::OnCreate() {
    if (auto* s = strip.get()) s->SetActive(false);
}

void AdBannerStandIn::SetSize(int _width, int _height) {
    auto* s = strip.get();
    if (!s) return;
    auto& r = s->EnsureRect();
    r.sizeDelta = {float(_width), float(_height)};
    // The marks scale with the strip, which is sized by the screen's density.
    if (auto* t = label.get()) t->fontSize = std::max(8.f, float(_height) * 0.42f);
    if (auto* t = tag.get()) t->fontSize = std::max(8.f, float(_height) * 0.4f);
}

void AdBannerStandIn::Prepare(int _width, int _height) {
    SetSize(_width, _height);
}

void AdBannerStandIn::Load() {
    ++loads;
    StartRoutine(LoadRoutine(), "Load");
}

engine::Routine AdBannerStandIn::LoadRoutine() {
    co_await engine::wait::Seconds(LoadSeconds);
    // Abandoned and failed showings are the videos' concern: a banner loads as it would complete.
    if (AdSettings::Mode() != AdMode::Fail) {
        if (onLoadFinish) onLoadFinish(AppId);
    } else if (onLoadError) {
        onLoadError(AppId, LoadErrorCode);
    }
}

void AdBannerStandIn::Show() {
    auto* s = strip.get();
    if (!s) return;
    bool was = s->ActiveSelf();
    s->SetActive(true);
    if (!was && onPlayStart) onPlayStart(AppId);
}

void AdBannerStandIn::Place(int _x, int _y, int _width, int _height) {
    auto* s = strip.get();
    if (!s) return;
    // Screen pixels from the top-left corner; the canvas measures from the lower left.
    auto& r = s->EnsureRect();
    r.anchorMin = r.anchorMax = {0, 1};
    r.pivot = {0, 1};
    r.anchoredPosition = {float(_x), -float(_y)};
    SetSize(_width, _height);
}

void AdBannerStandIn::Hide() {
    auto* s = strip.get();
    if (!s || !s->ActiveSelf()) return;
    s->SetActive(false);
    if (onPlayFinish) onPlayFinish(AppId, false);
}

bool AdBannerStandIn::IsShown() const {
    auto* s = strip.get();
    return s && s->ActiveInHierarchy();
}

void AdBannerStandIn::OnClickBanner() {
    if (onClicked) onClicked(AppId);
}

} // namespace engine::ads
