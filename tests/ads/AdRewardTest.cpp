#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdRewardManager.h"
#include "engine/ads/AdRewardStandIn.h"
#include "engine/ads/AdService.h"
#include "engine/core/Keys.h"
#include "engine/ui/UiSystem.h"
#include "support/TestWorld.h"

using engine::ads::AdMode;
using engine::ads::AdRewardStandIn;
using engine::ads::AdSettings;
using game::AdRewardManager;

namespace {

// Every answer a request got, in order: a request must be answered exactly once.
struct Answers {
    std::vector<bool> got;
    // The callback holds a pointer to this object, so an Answers must stay in place and outlive
    // the request it is given to.
    std::function<void(bool)> Callback() {
        return [this](bool _ok) { got.push_back(_ok); };
    }
};

// The shipped rewarded video (manager and stand-in service), initialised as the player data does.
class Reward : public ::testing::Test {
  protected:
    // Mode and video length are static settings that outlast the world, so they are put back for
    // the next test.
    void TearDown() override {
        AdSettings::SetMode(AdMode::Complete);
        AdSettings::SetVideoSeconds(AdSettings::DefaultVideoSeconds);
    }
    // The order matters: the mode is set before the template comes up, and preLoad before
    // Initialize, which may start the first load. A failed ASSERT here leaves Boot only; the
    // calling test goes on.
    void Boot(AdMode _mode = AdMode::Complete, bool _preLoad = true) {
        AdSettings::SetMode(_mode);
        tw().world().InstantiateTemplate("Templates/AdReward.yaml");
        ASSERT_TRUE(tw().Errors().empty()) << tw().Errors().front().Text();
        Manager()->preLoad = _preLoad;
        AdRewardManager::Initialize();
    }
    AdRewardManager* Manager() { return tw()->FindComponent<AdRewardManager>(true); }
    AdRewardStandIn* Service() { return tw()->FindComponent<AdRewardStandIn>(true); }
    std::string Countdown() { return Service()->countdown->text; }
    // Long enough for a load of the stand-in to answer.
    void Settle() { tw().StepSeconds(AdRewardStandIn::LoadSeconds + 0.1); }
    void Watch(double _seconds) { tw().StepSeconds(_seconds); }
    bool TapClose() { return tw().Tap("/AdReward/Overlay/Close"); }

    // A fresh run, as a new start of the program.
    void Restart() {
        // The old world is destroyed before the process state is reset and before a new one is
        // built. A plain assignment would construct the new world while the old one still existed.
        run.reset();
        test::TestWorld::ResetProcessState();
        run = std::make_unique<test::TestWorld>();
    }

    // Tests fetch the world, manager and service anew through these helpers, since Restart leaves
    // older pointers dangling.
    test::TestWorld& tw() { return *run; }
    std::unique_ptr<test::TestWorld> run = std::make_unique<test::TestWorld>();
};

TEST_F(Reward, APreparedVideoPlaysAtOnceAndIsAnsweredByItsEndNotItsClose) {
    Boot();
    Settle();
    EXPECT_TRUE(Manager()->enablePlay);
    EXPECT_TRUE(tw().HasLine("Preload [True]"));
    // The count before the request, to compare against; the preload has already used a load.
    int loads = Service()->LoadCount();

    Answers a;
    AdRewardManager::PlayAd(a.Callback());
    EXPECT_TRUE(Service()->IsShown());
    EXPECT_EQ(Service()->LoadCount(), loads) << "a prepared video needs no load";
    EXPECT_FALSE(Manager()->enablePlay) << "it has started";
    EXPECT_TRUE(tw().HasLine("AdReward - HandleStartPlaying appId=local-reward, adNetworkKey=local"));
    tw().Step();
    EXPECT_EQ(Countdown(), "あと 5 秒");
    // The countdown rounds up: with about half a second left it still says 1. The next 0.6 seconds
    // carry the total past the video's 5.
    Watch(4.5);
    EXPECT_EQ(Countdown(), "あと 1 秒");
    EXPECT_TRUE(a.got.empty());
    Watch(0.6);
    EXPECT_EQ(a.got, std::vector<bool>{true}) << "answered at its end";
    EXPECT_TRUE(Service()->IsShown()) << "until the player closes it";
    EXPECT_EQ(Countdown(), "報酬を獲得しました");

    // Forgets the first "Preload [True]", so that the check after the close can only be met by a
    // new preload.
    tw().ClearLines();
    ASSERT_TRUE(TapClose());
    EXPECT_FALSE(Service()->IsShown());
    EXPECT_EQ(a.got, std::vector<bool>{true}) << "the close answers nothing more";
    EXPECT_TRUE(tw().HasLine("AdReward - HandleCloseAd appId=local-reward, adNetworkKey=local"));
    Settle();
    EXPECT_TRUE(tw().HasLine("Preload [True]")) << "the next video is prepared after a close";
    EXPECT_TRUE(Manager()->enablePlay);
}

TEST_F(Reward, EachOutcomeAnswersOnce) {
    // One row per outcome: the service's mode, whether the player closes early, the expected
    // answer, whether the overlay appears, and a log line to look for, with nullptr for no check.
    struct Case {
        AdMode mode;
        bool closeEarly;
        bool answer;
        bool shown; // the overlay came up
        const char* line;
    } cases[] = {
        {AdMode::Complete, false, true, true, "HandleFinishPlaying"},
        // Closed by the player before the end: a close without finish is a refusal, not a wait.
        {AdMode::Complete, true, false, true, "HandleCloseAd"},
        {AdMode::Abandon, false, false, true, "HandleCloseAd"},
        {AdMode::PlayFail, false, false, false, "HandleFailedPlaying appId=local-reward"},
        {AdMode::Fail, false, false, false, "HandlePrepareFailure appId=local-reward, errorCode=3"},
        {AdMode::None, false, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << (c.closeEarly ? " closed early" : ""));
        Restart();
        Boot(c.mode);
        Settle();
        Answers a;
        bool shown = false;
        AdRewardManager::PlayAd(a.Callback());
        // Steps until the first answer, 480 steps at most, so a request that is never answered
        // fails the check below instead of hanging. The early close comes at step 60, well before
        // the video's end.
        for (int i = 0; i < 60 * 8 && a.got.empty(); ++i) {
            shown = shown || Service()->IsShown();
            if (c.closeEarly && i == 60 && Service()->IsShown()) {
                EXPECT_TRUE(TapClose());
            }
            tw().Step();
        }
        EXPECT_EQ(a.got, std::vector<bool>{c.answer});
        EXPECT_EQ(shown, c.shown);
        // Abandon and PlayFail both answer false; this flag is what separates a video cut short
        // from one that never appeared.
        EXPECT_EQ(AdRewardManager::LastPlayStarted(), c.shown) << "told apart: none shown, or cut short";
        if (c.line) {
            EXPECT_TRUE(tw().HasLine(c.line));
        }
        // A completed video answers while its overlay is still up, so it is closed here. The extra
        // second then gives a second answer the chance to show itself.
        if (Service()->IsShown()) TapClose();
        Watch(1);
        EXPECT_EQ(a.got.size(), 1u) << "answered once";
        EXPECT_FALSE(Service()->IsShown());
    }
}

// With preLoad off the request itself triggers the load, and the video starts when that load
// answers, with no further call. 5.1 seconds then cover the 5 second video.
TEST_F(Reward, WithoutAPreparedVideoAPlayLoadsFirst) {
    Boot(AdMode::Complete, false);
    Settle();
    EXPECT_FALSE(Manager()->enablePlay) << "nothing prepared without preLoad";
    EXPECT_EQ(Service()->LoadCount(), 0);
    Answers a;
    AdRewardManager::PlayAd(a.Callback());
    EXPECT_EQ(Service()->LoadCount(), 1);
    EXPECT_FALSE(Service()->IsShown());
    Settle();
    EXPECT_TRUE(Service()->IsShown());
    Watch(5.1);
    EXPECT_EQ(a.got, std::vector<bool>{true});
}

// enablePlay is the manager's mark and IsPrepared the service's own state. Setting the mark by
// hand makes them disagree, and the play must then clear it and load.
TEST_F(Reward, AStalePreparedMarkLoadsAgainInsteadOfPlayingNothing) {
    Boot(AdMode::Complete, false);
    Manager()->enablePlay = true; // said prepared, but the service has nothing
    ASSERT_FALSE(Service()->IsPrepared());
    Answers a;
    AdRewardManager::PlayAd(a.Callback());
    EXPECT_FALSE(Manager()->enablePlay);
    EXPECT_EQ(Service()->LoadCount(), 1);
    Settle();
    Watch(5.1);
    EXPECT_EQ(a.got, std::vector<bool>{true});
}

TEST_F(Reward, ALoadWithAPreparedVideoAnswersAtOnceWithoutTheService) {
    Boot();
    Settle();
    int loads = Service()->LoadCount();
    Answers a;
    // No step follows before the check, so the answer has to arrive inside the call itself.
    AdRewardManager::LoadAd(a.Callback());
    EXPECT_EQ(a.got, std::vector<bool>{true});
    EXPECT_EQ(Service()->LoadCount(), loads);
}

// The older request gets false when the newer one replaces it. For the newer one only the number
// of answers is checked, not the value.
TEST_F(Reward, ARequestReplacedByANewerOneIsAnsweredFalse) {
    // Both while loading (no video prepared) and while the video of the first is up.
    for (bool preLoad : {false, true}) {
        SCOPED_TRACE(preLoad ? "while playing" : "while loading");
        Restart();
        // Without a preload, the second call meets a pending load; with one, the first video is
        // already on screen.
        Boot(AdMode::Complete, preLoad);
        Settle();
        Answers first, second;
        AdRewardManager::PlayAd(first.Callback());
        AdRewardManager::PlayAd(second.Callback());
        for (int i = 0; i < 60 * 8 && second.got.empty(); ++i)
            tw().Step();
        if (Service()->IsShown()) TapClose();
        // Longer than a whole video, so a late extra answer to either request would be counted.
        Watch(6);
        EXPECT_EQ(first.got, std::vector<bool>{false});
        EXPECT_EQ(second.got.size(), 1u);
    }
}

TEST_F(Reward, APreloadUnderWayAnswersACallersLoadWithTheRealResult) {
    // There is no Settle on purpose: the preload's request is still open when LoadAd is called.
    Boot(AdMode::Complete, true); // the preload has just asked
    Answers a;
    AdRewardManager::LoadAd(a.Callback());
    EXPECT_TRUE(a.got.empty());
    Settle();
    EXPECT_EQ(a.got, std::vector<bool>{true});
    EXPECT_TRUE(tw().HasLine("Preload [True]"));
    // The preload must not be refused in favour of the caller: both share one load and get its
    // true result.
    EXPECT_FALSE(tw().HasLine("Preload [False]"));
    EXPECT_EQ(tw().CountLines("HandlePrepareSuccess"), 1u) << "one load for every request";
}

// Avoids Boot, which would call Initialize. With autoInit off as well, PlayAd meets a manager that
// has not been initialised and must still carry the request through to the video's end.
TEST_F(Reward, ARequestBeforeInitialisationIsStillAnswered) {
    AdSettings::SetMode(AdMode::Complete);
    tw().world().InstantiateTemplate("Templates/AdReward.yaml");
    Manager()->autoInit = false;
    Answers a;
    AdRewardManager::PlayAd(a.Callback());
    Settle();
    Watch(5.1);
    EXPECT_EQ(a.got, std::vector<bool>{true});
}

// No template is loaded, so there is no manager. Both answers come within the calls, without a
// step.
TEST_F(Reward, WithoutAManagerEveryRequestIsAnsweredFalse) {
    Answers a;
    AdRewardManager::PlayAd(a.Callback());
    AdRewardManager::LoadAd(a.Callback());
    EXPECT_EQ(a.got, (std::vector<bool>{false, false}));
}

// The room's button fills its canvas, which has a high sort order, and also listens to Return and
// Escape. A tap or key that got past the video would therefore reach it.
TEST_F(Reward, TheVideoTakesEveryTapAndKeyBeneathIt) {
    Boot();
    auto* below = tw().LoadOne(R"(
- name: Room
  components: [{type: Canvas, sortOrder: 30000}, {type: CanvasScaler, referenceResolution: [1920, 1080]}]
  children:
    - name: Button
      rect: {stretch: true}
      components: [{type: Image}, {type: Button, keys: [Return, Escape]}]
)");
    ASSERT_NE(below, nullptr);
    Settle();
    // An empty callback is allowed: this test looks at input, not at the answer.
    AdRewardManager::PlayAd({});
    tw().Step();
    EXPECT_FALSE(tw().Tap("/Room/Button"));
    // A queued key is handled by the next step, so the result is read after it.
    engine::ui::QueueKey(tw().world(), engine::KeyReturn);
    tw().Step();
    EXPECT_FALSE(engine::ui::TookTap(tw().world(), tw().Find("/Room/Button")));
    // Escape closes the video, not the room's button.
    engine::ui::QueueKey(tw().world(), engine::KeyEscape);
    tw().Step();
    EXPECT_FALSE(engine::ui::TookTap(tw().world(), tw().Find("/Room/Button")));
    EXPECT_FALSE(Service()->IsShown());
    // The same tap now succeeds, which shows that the earlier refusal came from the video and not
    // from the layout.
    EXPECT_TRUE(tw().Tap("/Room/Button"));
}

TEST_F(Reward, TheCountdownIsASettingInGameTime) {
    AdSettings::SetVideoSeconds(2);
    Boot();
    Settle();
    Answers a;
    AdRewardManager::PlayAd(a.Callback());
    tw().Step();
    EXPECT_EQ(Countdown(), "あと 2 秒");
    // Five paused seconds exceed the 2 second video, so a countdown that ignored the pause would
    // have answered by now.
    tw()->SetPaused(true);
    Watch(5);
    EXPECT_TRUE(a.got.empty()) << "a paused game does not watch";
    tw()->SetPaused(false);
    Watch(2.1);
    EXPECT_EQ(a.got, std::vector<bool>{true});
}

#if ESCAPE_DEVELOPMENT
TEST_F(Reward, DebugWaitStandsInForAWatchedVideo) {
    Boot(AdMode::None);
    Answers a;
    AdRewardManager::__DebugWait(a.Callback(), 1.5f);
    Watch(1.4);
    EXPECT_TRUE(a.got.empty());
    Watch(0.2);
    EXPECT_EQ(a.got, std::vector<bool>{true});
    EXPECT_FALSE(Service()->IsShown()) << "it is not the service";
}
#endif

} // namespace
