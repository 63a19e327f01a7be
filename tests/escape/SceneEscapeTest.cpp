/*
 * Drives the escape scene's host through loading, starting and leaving small fixture rooms, and
 * checks what it does to the banner, the views, the fade and the log. The fixture builds a world
 * with a chapter catalogue, a banner and an empty canvas root under which the host puts the room.
 * Tests either load a room directly or set the chapter and start the scene as a new play. The last
 * test is separate and checks the sizing of a panel in a world of its own.
 */
#include <gtest/gtest.h>

#include "ads/AdBannerManager.h"
#include "escape/EscPanelAdjuster.h"
#include "escape/SceneEscape.h"
#include "frame/UIForeground.h"
#include "support/TestWorld.h"

using game::AdBannerManager;
using game::SceneEscape;

namespace {

// The escape scene's host alone, with a banner and a catalogue of small fixture rooms.
class Host : public ::testing::Test {
  protected:
    void SetUp() override {
        tw.Load(R"(
- name: Sys
  components:
    - type: GameData
      chapters:
        - {escapeID: "off", resoucePath: "Rooms/BannerOff.yaml"}
        - {escapeID: "fade", resoucePath: "Rooms/FadeIn.yaml"}
        - {escapeID: "picture", resoucePath: "Rooms/NotARoom.yaml"}
        - {escapeID: "missing", resoucePath: "Rooms/Nowhere.yaml"}
- name: Ads
  components: [{type: AdBannerManager, utility: "#svc"}, {type: Canvas}, {type: AdBannerStandIn, id: svc, strip: "Ads/Strip"}]
  children: [{name: Strip, active: false, rect: {}}]
- name: SceneEscape
  components: [{type: SceneEscape, rootEsc: "SceneEscape/Canvas/Root", escCache: "#cache"}, {type: EscSaveCache, id: cache}]
  children: [{name: Canvas, components: [{type: Canvas}], children: [{name: Root, rect: {stretch: true}}]}]
)");
        // One frame runs before the host is looked up and the banner is asked for; the tests rely
        // on the banner showing at this point.
        tw.Step();
        host = SceneEscape::Instance.get();
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(AdBannerManager::IsShow());
    }
    test::TestWorld tw{ESCAPE_TEST_FIXTURES "/escape-host"};
    // Borrowed from the scene's instance; the world above owns the object.
    SceneEscape* host = nullptr;
};

TEST_F(Host, ARoomThatWantsTheWholeScreenHidesTheBannerUntilTheSceneEnds) {
    // Both starting states are needed: a host that simply showed the banner at the end would pass
    // the first round but fail the second, where it was hidden before.
    for (bool shownBefore : {true, false}) {
        if (shownBefore)
            AdBannerManager::ShowBanner();
        else
            AdBannerManager::HideBanner();
        ASSERT_TRUE(host->LoadEscape("off"));
        EXPECT_FALSE(AdBannerManager::IsShow());
        EXPECT_EQ(host->cacheBanner, shownBefore);
        host->OnDestroyScene();
        EXPECT_EQ(AdBannerManager::IsShow(), shownBefore);
        // The flag must be down again, as the same host loads the room once more in the next
        // round.
        EXPECT_FALSE(host->destroying);
    }
}

TEST_F(Host, ANewPlayShowsTheStartViewAtOnceOrAfterTheRoomsFadeIn) {
    struct Case {
        const char* id;
        // 36 frames for 0.6 s is 60 frames a second, and the first frame comes on top: 37.
        int frames;
    } cases[] = {{"off", 1}, {"fade", 37}}; // the fade begins at the end of the first frame, 0.6 s before
    for (auto& c : cases) {
        // The chapter and the play mode are set before the start, and the views are looked up
        // after it, since each start builds a room.
        host->escapeID = c.id;
        host->continuePlay = false;
        host->OnStartScene();
        // Every view goes live once as the room is built; the start view alone is shown from the first
        // frame (the fade must not show the views stacked), and its move action runs once it has come.
        auto* other = tw.Find("SceneEscape/Canvas/Root/Room/Other");
        auto* sign = tw.Find("SceneEscape/Canvas/Root/Room/Sign");
        ASSERT_NE(other, nullptr) << c.id;
        ASSERT_NE(sign, nullptr) << c.id;
        EXPECT_TRUE(other->ActiveSelf()) << c.id;
        EXPECT_EQ(tw.FramesUntil([&] { return !other->ActiveSelf(); }, 120), 1) << c.id;
        EXPECT_TRUE(tw.Find("SceneEscape/Canvas/Root/Room/View")->ActiveSelf()) << c.id;
        // One frame was already spent waiting for the other view to go, so the sign is due after 0
        // more frames for "off" and 36 for "fade".
        EXPECT_EQ(tw.FramesUntil([&] { return sign->ActiveSelf(); }, 120), c.frames - 1) << c.id;
    }
}

// A room without autoFadeIn may fade itself in by an action; one left black says so in the log, once.
TEST_F(Host, ARoomLeftBlackAfterItsStartIsNamedInTheLog) {
    tw.Load(R"(
- name: Overlay
  components: [{type: Canvas, sortOrder: 100}, {type: UIForeground, image: "#fade"}]
  children: [{name: Img, rect: {stretch: true}, components: [{type: Image, id: fade, color: [0, 0, 0, 1]}]}]
)");
    tw.Step();
    // The text stops at the bracket so that each case can add its chapter and match the complete
    // line.
    const std::string warning =
        "the room has not faded in 5 s after its start: the screen stays black (give its "
        "EscSystem autoFadeIn: true). [";
    struct Case {
        const char* id;
        bool fadedByHand;
        bool warned;
    } cases[] = {{"off", false, true}, {"off", true, false}, {"fade", false, false}};
    // Two cases share the chapter "off", so the log is cleared each round; otherwise the first
    // one's warning would count against the second.
    for (auto& c : cases) {
        tw.ClearLines();
        // A fade-out of zero length blackens the screen before the start, so each case begins from
        // black.
        game::UIForeground::Fadeout(0, engine::Color::Black());
        tw.Step();
        host->escapeID = c.id;
        host->continuePlay = false;
        host->OnStartScene();
        tw.StepSeconds(1);
        if (c.fadedByHand) game::UIForeground::Fadein(0.5f, engine::Color::Black());
        // Together with the second above this makes 5.5 s, just past the 5 s limit. The fade by
        // hand starts at 1 s and takes 0.5 s, well within it.
        tw.StepSeconds(4.5);
        EXPECT_EQ(tw.HasLine(warning + c.id + "]"), c.warned) << c.id << " " << c.fadedByHand;
    }
}

TEST_F(Host, WhatIsNotARoomIsRefusedAndLeavesNothingBehind) {
    // The first two chapters are in the catalogue and the third is not, yet each is refused with
    // the same log line.
    for (const char* id : {"picture", "missing", "unknown"}) {
        EXPECT_FALSE(host->LoadEscape(id)) << id;
        EXPECT_TRUE(tw.HasLine(std::string("Can't load prefab. [") + id + "]")) << id;
        EXPECT_FALSE(host->escObject);
        EXPECT_FALSE(host->escSystem);
        // A frame passes before the children are counted, so the check is on what remains under
        // the root afterwards.
        tw.Step();
        EXPECT_EQ(tw.Find("SceneEscape/Canvas/Root")->ChildCount(), 0u) << id;
        // Without a room the destroy hook leaves the banner as it is.
        host->OnDestroyScene();
        EXPECT_TRUE(AdBannerManager::IsShow());
    }
}

// An area 600 wide and 1000 high with an aspect of 1 allows a height of 600. The surplus of 400 is
// split evenly, moving the bottom edge up by 200 and the top edge down by 200.
TEST(EscPanelAdjuster, KeepsThePanelWithinItsAspectAroundItsCentre) {
    test::TestWorld tw;
    auto* root = tw.LoadOne(R"(
- name: Canvas
  components: [{type: Canvas}]
  children:
    - name: Area
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], sizeDelta: [600, 1000]}
      children:
        - name: Panel
          rect: {stretch: true}
          components: [{type: EscPanelAdjuster, panel: "Canvas/Area/Panel", adjustHeight: true, adjustHeightAspect: 1}]
)");
    auto* panel = root->FindPath("Area/Panel");
    auto* adjuster = panel->GetComponent<game::EscPanelAdjuster>();
    adjuster->ExecuteAdjust();
    EXPECT_FLOAT_EQ(panel->Rect()->offsetMin().y, 200);
    EXPECT_FLOAT_EQ(panel->Rect()->offsetMax().y, -200);
    // The offsets can be read right after the adjustment; the world rectangle is read after a
    // frame.
    tw.Step();
    EXPECT_FLOAT_EQ(panel->Rect()->worldRect.height, 600);
    EXPECT_FLOAT_EQ(panel->Rect()->worldRect.y, 200);
    // Adjusting again must change nothing: the panel is now 600 by 600, so no surplus is left to
    // take off.
    adjuster->ExecuteAdjust();
    EXPECT_FLOAT_EQ(panel->Rect()->offsetMin().y, 200) << "already within its aspect";
}

} // namespace
