#include "ads/AdsTypes.h"

#include "ads/AdBannerManager.h"
#include "ads/AdBannerStandIn.h"
#include "engine/core/Content.h"

namespace game {

void RegisterAdsTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<AdBannerManager>("AdBannerManager");
    r.Register<AdBannerStandIn>("AdBannerStandIn");
    r.Method<AdBannerStandIn>("OnClickBanner", &AdBannerStandIn::OnClickBanner);
}

} // namespace game
