/*
 * Adds the two banner components to the content's registry, each under a name with a description,
 * and registers the strip's click handler by name as well, so a lookup by name can reach it.
 */
#include "ads/AdsTypes.h"

#include "ads/AdBannerManager.h"
#include "ads/AdBannerStandIn.h"
#include "engine/core/Content.h"

namespace game {

void RegisterAdsTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<AdBannerManager>("AdBannerManager",
                                "Keeps one banner at the top edge of every scene but \"Initialize\", and "
                                "tells layouts how much room it takes.");
    r.Register<AdBannerStandIn>(
        "AdBannerStandIn",
        "The desktop build's banner service: a strip the game draws itself, marked as an advertisement.");
    r.Method<AdBannerStandIn>("OnClickBanner", &AdBannerStandIn::OnClickBanner);
}

} // namespace game
