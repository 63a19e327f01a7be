#include "engine/ads/AdTypes.h"

#include "engine/ads/AdBannerStandIn.h"
#include "engine/ads/AdRewardStandIn.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ads {

void RegisterTypes(TypeRegistry& _r) {
    _r.Register<AdBannerStandIn>(
        "The desktop build's banner service: a strip the game draws itself, marked as an advertisement.");
    _r.Method<AdBannerStandIn>("OnClickBanner", &AdBannerStandIn::OnClickBanner);
    _r.Register<AdRewardStandIn>("The desktop build's rewarded video service: a full-screen overlay the game "
                                 "draws itself, marked as an advertisement, counting down.");
    _r.Method<AdRewardStandIn>("OnClickClose", &AdRewardStandIn::OnClickClose);
}

} // namespace engine::ads
