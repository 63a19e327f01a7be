/*
 * Checks that the rewarded-video service is asked to load after the player data has been read and
 * before the initialisation's callback runs. NotingService and the callback both append to one
 * file-wide timeline, so the order of its entries is the result. The test saves two cleared
 * chapters, restarts, then initialises the player data and steps the world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdRewardManager.h"
#include "data/PlayerData.h"
#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "engine/ads/AdService.h"

namespace {

// A rewarded-video service that notes, at each load it is asked for, whether the player's data had
// been read by then, and when the initialisation's callback ran.
struct Timeline {
    std::vector<std::string> events;
};
Timeline timeline;

class NotingService : public engine::ads::RewardedVideoService {
  public:
    void Load() override {
        timeline.events.push_back(game::PlayerData::IsClearEscape("Vesk.Chapter1") ? "load after the read"
                                                                                   : "load before the read");
    }
    bool IsPrepared() const override { return false; }
    void Play() override {}
};

const char* kAds = R"(
- name: Ads
  components:
    - {type: NotingService, id: service}
    - {type: AdRewardManager, utility: "#service", preLoad: true}
)";

} // namespace

TEST(RewardStart, TheVideosConnectWhenThePlayerDataHasBeenReadBeforeItsCallback) {
    timeline = {};
    test::SaveWorld save(kAds,
                         [](test::TestWorld& _tw) { _tw.content().Registry().Register<NotingService>(); });
    // Has to be saved before Restart: NotingService asks for Vesk.Chapter1, and without this entry
    // a load after the read would look like one before it.
    game::SaveData::SetString(game::PlayerData::KeyCleardEscape, "Vesk.Opening,Vesk.Chapter1");
    save.Restart();
    EXPECT_TRUE(timeline.events.empty()) << "nothing connects before the player data is initialised";
    game::PlayerData::Instance()->Initialize(
        [](bool _ok) { timeline.events.push_back(_ok ? "callback" : "failed"); });
    save->Step(2);
    EXPECT_EQ(timeline.events, (std::vector<std::string>{"load after the read", "callback"}));
}
