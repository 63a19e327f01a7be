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
    r.Register<AdBannerManager>("Keeps one banner at the top edge of every scene but \"Initialize\", and "
                                "tells layouts how much room it takes.");
    r.Register<AdRewardManager>("Shows rewarded videos and answers each request once: true only when the "
                                "video was watched to its end.");
}

} // namespace game
