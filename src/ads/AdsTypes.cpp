#include "ads/AdsTypes.h"

#include "ads/AdBannerManager.h"
#include "ads/AdRewardManager.h"
#include "data/PlayerData.h"
#include "engine/core/Content.h"

namespace game {

void RegisterAdsTypes(engine::Content& _content) {
    // Rewarded videos connect once the player's data is read, in every world: one listener for the
    // program's life.
    static const bool listening = [] {
        PlayerData::onInitialized.AddListener(&AdRewardManager::Initialize);
        return true;
    }();
    (void)listening;
    auto& r = _content.Registry();
    r.Register<AdBannerManager>();
    r.Register<AdRewardManager>();
}

} // namespace game
