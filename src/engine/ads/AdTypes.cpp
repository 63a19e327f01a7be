#include "engine/ads/AdTypes.h"

#include "engine/ads/AdBannerStandIn.h"
#include "engine/ads/AdRewardStandIn.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ads {

void RegisterTypes(TypeRegistry& _r) {
    _r.Register<AdBannerStandIn>();
    _r.Method<AdBannerStandIn>("OnClickBanner", &AdBannerStandIn::OnClickBanner);
    _r.Register<AdRewardStandIn>();
    _r.Method<AdRewardStandIn>("OnClickClose", &AdRewardStandIn::OnClickClose);
}

} // namespace engine::ads
