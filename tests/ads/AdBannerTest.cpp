#include <gtest/gtest.h>

#include <optional>

#include "ads/AdBannerManager.h"
#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "engine/ads/AdBannerStandIn.h"
#include "engine/ads/AdService.h"
#include "engine/platform/Screen.h"
#include "escape/EscSystem.h"
#include "frame/VirtualScreen.h"
#include "ui/UIBannerAdjuster.h"

using engine::ads::AdBannerStandIn;
using engine::ads::AdMode;
using engine::ads::AdSettings;
using game::AdBannerManager;

namespace {

// The shipped banner (manager and stand-in service) in a run with saved data.
class Banner : public ::testing::Test {
  protected:
    void SetUp() override { Boot(); }
    // The ad mode and the screen are set through static calls and would carry over into the next
    // test. Initialize comes last so that it works from the restored screen.
    void TearDown() override {
        AdSettings::SetMode(AdMode::Complete);
        engine::platform::Screen::Set({});
        game::VirtualScreen::Initialize();
    }
    // A failed ASSERT leaves only this function, not the test that called it.
    void Boot() {
        run.tw().world().InstantiateTemplate("Templates/AdBanner.yaml");
        ASSERT_TRUE(run->Errors().empty()) << run->Errors().front().Text();
        run->Step(); // the manager sees the scene and starts
    }
    // A new run; its world measures the given screen (the test world's default otherwise).
    void Restart(std::optional<engine::platform::ScreenInfo> _screen = {}) {
        // The order matters: the screen is set and measured before Boot brings up the manager that
        // places the banner by it. A different ad mode is likewise set before calling this.
        run.Restart();
        if (_screen) engine::platform::Screen::Set(*_screen);
        game::VirtualScreen::Initialize();
        Boot();
    }
    AdBannerStandIn* Service() { return run->world().FindComponent<AdBannerStandIn>(true); }
    // Long enough for a load of the stand-in to answer.
    void Settle() { run->StepSeconds(AdBannerStandIn::LoadSeconds + 0.1); }

    // Restart on the wrapper begins a new run with the saved data kept; the arrow reaches the
    // current test world.
    test::SaveWorld run;
};

TEST_F(Banner, FirstStartShowsTheBannerAtTheTop) {
    EXPECT_TRUE(AdBannerManager::IsShow());
    // Checked before Settle, while the first load is still unanswered.
    EXPECT_FALSE(Service()->IsShown()) << "shown only once it has loaded";
    Settle();
    EXPECT_TRUE(Service()->IsShown());
    EXPECT_TRUE(run->HasLine("AdBanner - HandleLoadFinish appId=local-banner"));
}

TEST_F(Banner, SavedStatusOutlivesARestartAndTemporaryChangesDoNot) {
    Settle();
    AdBannerManager::SetBannerFlag(false);
    // The default of -1 tells a saved 0 apart from a value that was never saved.
    EXPECT_EQ(game::SaveData::GetInt(AdBannerManager::KeyBannerStatus, -1), 0);
    EXPECT_FALSE(Service()->IsShown());
    Restart();
    Settle();
    EXPECT_FALSE(AdBannerManager::IsShow());
    EXPECT_FALSE(Service()->IsShown());
    // A banner that is switched off takes no room in the layouts.
    EXPECT_EQ(AdBannerManager::BannerHeight(), 0);

    AdBannerManager::SetBannerFlag(true);
    EXPECT_EQ(game::SaveData::GetInt(AdBannerManager::KeyBannerStatus, -1), 1);
    Settle();
    EXPECT_TRUE(Service()->IsShown());

    // Hiding for a room saves nothing: the next run shows it again.
    AdBannerManager::HideBanner();
    EXPECT_FALSE(Service()->IsShown());
    Restart();
    Settle();
    EXPECT_TRUE(AdBannerManager::IsShow());
    EXPECT_TRUE(Service()->IsShown());
}

TEST_F(Banner, ALoadThatAnswersAfterTheBannerWentOffShowsNothing) {
    // Switched off, and hidden for a room, while the first load is still under way.
    for (bool save : {true, false}) {
        // Each pass starts from a loaded, visible banner, since the first pass leaves it switched
        // off and saved that way.
        AdBannerManager::SetBannerFlag(true);
        Settle();
        AdBannerManager::HideBanner();
        AdBannerManager::ShowBanner(); // a new load begins
        if (save)
            AdBannerManager::SetBannerFlag(false);
        else
            AdBannerManager::HideBanner();
        // Gives the outdated load time to answer; its result must not bring the banner back.
        Settle();
        EXPECT_FALSE(Service()->IsShown()) << (save ? "switched off" : "hidden");
    }
}

TEST_F(Banner, FailedLoadsLeaveTheBannerUnshownButTheRoomKept) {
    AdSettings::SetMode(AdMode::Fail);
    Restart();
    Settle();
    EXPECT_TRUE(AdBannerManager::IsShow());
    // The height depends on the banner being wanted, not on a successful load, so layouts don't
    // jump when loading fails.
    EXPECT_GT(AdBannerManager::BannerHeight(), 0) << "layouts keep their room for it";
    EXPECT_FALSE(Service()->IsShown());
    EXPECT_TRUE(run->HasLine("AdBanner - HandleLoadError appId=local-banner, errorCode=3"));
}

TEST_F(Banner, WithoutAServiceNothingIsShownOrLogged) {
    AdSettings::SetMode(AdMode::None);
    Restart();
    Settle();
    // The wish to show the banner is kept by the manager and doesn't need a service.
    EXPECT_TRUE(AdBannerManager::IsShow());
    EXPECT_FALSE(Service()->IsShown());
    EXPECT_FALSE(run->HasLine("Show()"));
}

TEST_F(Banner, PreparedAndPlacedByTheScreenDensity) {
    // A phone 1080 pixels wide at 480 dpi: 320 x 50 dp are 960 x 150 pixels, centred at x = 60.
    Restart(engine::platform::ScreenInfo{1080, 1920, 480, {0, 0, 1080, 1920}});
    Settle();
    // 480 dpi is a density of 480 / 160 = 3. The x is (1080 - 960) / 2 = 60, and the logged y
    // equals (1920 - 150) / 2 = 885.
    EXPECT_TRUE(run->HasLine("AdBanner:x[60] y[885] w[960] h[150]"));
    auto* strip = Service()->strip.get();
    ASSERT_TRUE(strip && strip->ActiveInHierarchy());
    // worldRect is read only after a step has run the layout.
    run->Step(); // laid out
    auto r = strip->Rect()->worldRect;
    EXPECT_FLOAT_EQ(r.x, 60);
    EXPECT_FLOAT_EQ(r.width, 960);
    EXPECT_FLOAT_EQ(r.height, 150);
    EXPECT_FLOAT_EQ(r.yMax(), 1920) << "at the top edge";
    EXPECT_FLOAT_EQ(AdBannerManager::Density(), 3);
}

TEST_F(Banner, HeightInInterfaceUnits) {
    auto* m = AdBannerManager::Find();
    ASSERT_NE(m, nullptr);
    // Sets the density and the display ratio directly, so the result doesn't depend on the screen:
    // 50 x 3 = 150 pixels, and 150 / 0.5625 = 266.67.
    m->density = 3;
    game::VirtualScreen::displayRatio2 = {0.5625f, 1};
    EXPECT_NEAR(AdBannerManager::BannerHeight(), 266.67, 0.01);
    AdBannerManager::HideBanner();
    EXPECT_EQ(AdBannerManager::BannerHeight(), 0);
}

TEST_F(Banner, SafeAreaLeavesRoomForTheBannerWhenAsked) {
    auto* panel = run->LoadOne(R"(
- name: Canvas
  components: [{type: Canvas}]
  children:
    - {name: Panel, rect: {stretch: true}}
)")
                      ->FindChild("Panel");
    float h = AdBannerManager::BannerHeight();
    ASSERT_GT(h, 0);
    // The flag asks for the banner's room in addition to the safe area. With the banner at the top
    // only the upper edge moves, down by h.
    AdBannerManager::SetSafeArea(panel, true);
    EXPECT_EQ(panel->Rect()->offsetMin(), (engine::Vec2{0, 0}));
    EXPECT_EQ(panel->Rect()->offsetMax(), (engine::Vec2{0, -h}));
    AdBannerManager::SetSafeArea(panel, false);
    EXPECT_EQ(panel->Rect()->offsetMax(), (engine::Vec2{0, 0}));
}

// The panel starts with offsets other than zero, so that giving an edge back can be told apart
// from resetting it to zero.
TEST_F(Banner, AdjusterFollowsTheBannerEveryTimeItIsShownOrHidden) {
    auto* panel = run->LoadOne(R"(
- name: Canvas
  components: [{type: Canvas}]
  children:
    - name: Panel
      rect: {anchorMin: [0, 0], anchorMax: [1, 1], offsetMin: [0, 10], offsetMax: [0, -20]}
      components: [{type: UIBannerAdjuster}]
    - name: Centred
      rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], sizeDelta: [100, 100]}
      components: [{type: UIBannerAdjuster}]
)");
    auto* stretched = panel->FindChild("Panel");
    auto* centred = panel->FindChild("Centred");
    float h = AdBannerManager::BannerHeight();
    EXPECT_FLOAT_EQ(stretched->Rect()->offsetMax().y, -20 - h);
    EXPECT_FLOAT_EQ(stretched->Rect()->offsetMin().y, 10);
    EXPECT_EQ(centred->Rect()->sizeDelta, (engine::Vec2{100, 100})) << "not stretched: left alone";
    AdBannerManager::HideBanner();
    // The adjuster notices a change in OnUpdate, so each show or hide needs a step before the
    // edges are read.
    run->Step();
    EXPECT_FLOAT_EQ(stretched->Rect()->offsetMax().y, -20);
    AdBannerManager::ShowBanner();
    run->Step();
    EXPECT_FLOAT_EQ(stretched->Rect()->offsetMax().y, -20 - h);
}

// The room shell's UI panel is fitted to the safe area after it came up, and carries a banner adjuster:
// the adjuster must lower the fitted top edge, and give the fitted one back when the banner goes.
TEST_F(Banner, ARoomPanelFittedToTheSafeAreaMakesWayForTheBannerFromTheFittedEdges) {
    // The safe area is smaller than the screen, so the fitted edges differ from a plain stretch.
    Restart(engine::platform::ScreenInfo{2436, 1125, 460, {132, 63, 2172, 1000}});
    auto* canvas = run->LoadOne(R"(
- name: Canvas
  components: [{type: Canvas}]
  children:
    - name: Room
      rect: stretch
      components: [{type: EscSystem, panelUI: "Canvas/Room/UI"}]
      children:
        - {name: UI, rect: stretch, components: [{type: UIBannerAdjuster}]}
        - {name: Fitted, rect: stretch}
)");
    auto* ui = canvas->FindPath("Room/UI");
    auto* fitted = canvas->FindPath("Room/Fitted");
    // Fitted to the same safe area but without room for the banner, this second panel supplies the
    // expected edges, so the test needn't compute them.
    AdBannerManager::SetSafeArea(fitted, false);
    game::EscSystem::instance->SetScreenSafeArea();
    run->Step();
    float h = AdBannerManager::BannerHeight();
    ASSERT_GT(h, 0);
    // Without a top inset the fitted and unfitted top edges would coincide, and the checks below
    // couldn't tell which one the adjuster started from.
    ASSERT_LT(fitted->Rect()->offsetMax().y, 0) << "the safe area has a top inset";
    EXPECT_EQ(ui->Rect()->offsetMin(), fitted->Rect()->offsetMin());
    EXPECT_FLOAT_EQ(ui->Rect()->offsetMax().y, fitted->Rect()->offsetMax().y - h);
    AdBannerManager::HideBanner();
    run->Step();
    // Hiding must return the whole fitted corner, not the zero offset the panel was loaded with.
    EXPECT_EQ(ui->Rect()->offsetMax(), fitted->Rect()->offsetMax());
    AdBannerManager::ShowBanner();
    run->Step();
    EXPECT_FLOAT_EQ(ui->Rect()->offsetMax().y, fitted->Rect()->offsetMax().y - h);
}

// On a wide phone the room is kept at 16:9 inside the safe area: its buttons' panel gives up only what of
// the room lies outside the safe area, not the notch's width a second time.
TEST_F(Banner, ASafeAreaPanelGivesUpOnlyWhatOfItsParentLiesOutsideTheSafeArea) {
    Restart(engine::platform::ScreenInfo{2436, 1125, 460, {132, 0, 2172, 1125}});
    AdBannerManager::HideBanner();
    struct Case {
        float width;       // the parent's width in pixels, centred on the screen
        float left, right; // the panel's insets
    };
    for (auto c : {Case{2436, 132, 132}, Case{2000, 0, 0}, Case{2300, 64, 64}}) {
        SCOPED_TRACE(c.width);
        auto* canvas = run->LoadOne("- name: Canvas\n"
                                    "  components: [{type: Canvas}]\n"
                                    "  children:\n"
                                    "    - name: Root\n"
                                    "      rect: {size: [" +
                                    std::to_string(int(c.width)) +
                                    ", 1125]}\n"
                                    "      children: [{name: UI, rect: stretch}]\n");
        auto* ui = canvas->FindPath("Root/UI");
        AdBannerManager::SetSafeArea(ui, false);
        EXPECT_FLOAT_EQ(ui->Rect()->offsetMin().x, c.left);
        EXPECT_FLOAT_EQ(ui->Rect()->offsetMax().x, -c.right);
        EXPECT_FLOAT_EQ(ui->Rect()->offsetMax().y, 0);
        run->world().Destroy(canvas);
    }
}

} // namespace
