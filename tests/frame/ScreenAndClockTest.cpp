/*
 * Checks that the fitted screen area, the canvases and the clock follow what the machine reports.
 * The screen tests put a made-up screen in place, let VirtualScreen or a CanvasFitter measure it,
 * and compare the outcome with figures worked out from a 1920x1080 layout. Screen, clock override
 * and time zone are shared by the whole process, so each test that changes one resets it before it
 * ends.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "frame/GameTime.h"
#include "frame/VirtualScreen.h"
#include "support/TestWorld.h"

using game::VirtualScreen;

TEST(VirtualScreen, FitsTheSixteenByNineAreaIntoAnyScreen) {
    struct Case {
        int w, h;
        // area is the largest 16:9 rectangle centred on the screen; ratio is that area over
        // 1920x1080, ratio2 the whole screen over it. For 2436x1125 the height is the limit: 1125
        // / 1080 = 1.0417, the width is 1125 * 16 / 9 = 2000, the left edge (2436 - 2000) / 2 =
        // 218, and ratio2.x is 2436 / 1920 = 1.2688.
        engine::Rect area;
        engine::Vec2 ratio, ratio2;
    } cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}, {1, 1}, {1, 1}},
        {2436, 1125, {218, 0, 2000, 1125}, {1.0417f, 1.0417f}, {1.2688f, 1.0417f}},
        {2048, 1536, {0, 192, 2048, 1152}, {1.0667f, 1.0667f}, {1.0667f, 1.4222f}},
    };
    for (auto& c : cases) {
        // Initialize works from the current Screen, so Set has to come first.
        engine::platform::Screen::Set({c.w, c.h, 96, {0, 0, float(c.w), float(c.h)}});
        VirtualScreen::Initialize();
        auto s = VirtualScreen::screenSize;
        EXPECT_NEAR(s.x, c.area.x, 0.6f) << c.w << "x" << c.h;
        EXPECT_NEAR(s.y, c.area.y, 0.6f);
        EXPECT_NEAR(s.width, c.area.width, 0.6f);
        EXPECT_NEAR(s.height, c.area.height, 0.6f);
        EXPECT_NEAR(VirtualScreen::displayRatio.x, c.ratio.x, 1e-3);
        EXPECT_NEAR(VirtualScreen::displayRatio.y, c.ratio.y, 1e-3);
        EXPECT_NEAR(VirtualScreen::displayRatio2.x, c.ratio2.x, 1e-3);
        EXPECT_NEAR(VirtualScreen::displayRatio2.y, c.ratio2.y, 1e-3);
    }
    engine::platform::Screen::Set({2436, 1125, 96, {0, 0, 2436, 1125}});
    EXPECT_FALSE(VirtualScreen::IsExistSafeArea());
    // 132 is cut off at the left and 2436 - 132 - 2172 = 132 at the right. A rectangle as large as
    // the screen, as above, does not count as a safe area.
    engine::platform::Screen::Set({2436, 1125, 96, {132, 0, 2172, 1125}});
    EXPECT_TRUE(VirtualScreen::IsExistSafeArea());
    engine::platform::Screen::Set({});
}

// A canvas whose panel the fitter sizes.
const char* const FittedCanvas = R"(
- name: C
  components:
    - {type: Canvas}
    - {type: CanvasScaler}
    - {type: CanvasFitter, panels: ["C/Panel"]}
  children: [{name: Panel, rect: {anchorMin: [0.2, 0.2], anchorMax: [0.4, 0.4]}}]
)";

TEST(CanvasFitter, CentresFixedPanelsOnWideScreensAndStretchesOnNarrowOnes) {
    const char* yaml = FittedCanvas;
    {
        // 2160 / 1080 = 2 is wider than 16:9, so the panel keeps 1920x1080 about the centre and
        // the scaler matches the height (1).
        test::TestWorld tw(ESCAPE_DEFAULT_CONTENT, {2160, 1080, 96, {0, 0, 2160, 1080}});
        auto* c = tw.LoadOne(yaml);
        auto& r = *c->FindChild("Panel")->Rect();
        EXPECT_EQ(r.anchorMin, (engine::Vec2{0.5f, 0.5f}));
        EXPECT_EQ(r.sizeDelta, (engine::Vec2{1920, 1080}));
        EXPECT_FLOAT_EQ(c->GetComponent<engine::ui::CanvasScaler>()->matchWidthOrHeight, 1);
    }
    {
        // 2048 / 1536 = 1.33 is narrower than 16:9: the panel fills its parent and the scaler
        // matches the width (0).
        test::TestWorld tw(ESCAPE_DEFAULT_CONTENT, {2048, 1536, 96, {0, 0, 2048, 1536}});
        auto* c = tw.LoadOne(yaml);
        auto& r = *c->FindChild("Panel")->Rect();
        EXPECT_EQ(r.anchorMax, (engine::Vec2{1, 1}));
        EXPECT_EQ(r.sizeDelta, (engine::Vec2{0, 0}));
        EXPECT_FLOAT_EQ(c->GetComponent<engine::ui::CanvasScaler>()->matchWidthOrHeight, 0);
    }
    engine::platform::Screen::Set({});
}

// A phone turned: the screen is measured again before the canvases fit themselves to it, and a canvas
// made for the wide screen is fitted to the tall one (and back).
TEST(CanvasFitter, ATurnedScreenIsMeasuredAgainAndTheCanvasesFitIt) {
    test::TestWorld tw(ESCAPE_DEFAULT_CONTENT, {2160, 1080, 96, {0, 0, 2160, 1080}});
    // FittedCanvas starts with a newline, so Boot and C become two entries of one YAML list.
    tw.Load(std::string("- {name: Boot, components: [{type: SystemRoot}]}") + FittedCanvas);
    auto* c = tw->Find("C");
    // r and scaler are held across both turns: the same objects must be fitted again, not
    // replaced.
    auto& r = *c->FindChild("Panel")->Rect();
    auto* scaler = c->GetComponent<engine::ui::CanvasScaler>();
    EXPECT_EQ(r.anchorMin, (engine::Vec2{0.5f, 0.5f}));

    engine::platform::Screen::Set({1080, 2160, 96, {0, 0, 1080, 2160}});
    tw->ScreenChanged();
    EXPECT_EQ(r.anchorMin, (engine::Vec2{0, 0}));
    EXPECT_EQ(r.anchorMax, (engine::Vec2{1, 1}));
    EXPECT_EQ(r.sizeDelta, (engine::Vec2{0, 0}));
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0);
    // The 16:9 area on a width of 1080 is 1080 * 9 / 16 = 607.5 high, which leaves 776.25 above
    // it.
    EXPECT_NEAR(VirtualScreen::screenSize.y, (2160 - 607.5f) / 2, 0.6f);
    EXPECT_NEAR(VirtualScreen::screenSize.width, 1080, 0.6f);

    engine::platform::Screen::Set({2160, 1080, 96, {0, 0, 2160, 1080}});
    tw->ScreenChanged();
    EXPECT_EQ(r.sizeDelta, (engine::Vec2{1920, 1080}));
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1);
    EXPECT_NEAR(VirtualScreen::screenSize.x, 120, 0.6f);
    engine::platform::Screen::Set({});
}

TEST(GameTime, WholeSecondsAndLocalConversion) {
    // A fraction of a second is dropped, not rounded: 1.9 reads as 1.
    game::GameTime::clockOverride = [] { return 1.9; };
    EXPECT_EQ(game::GameTime::UnixTime(), 1);
    game::GameTime::clockOverride = nullptr;
    EXPECT_GT(game::GameTime::UnixTime(), 1700000000);
    // The C library rereads TZ on tzset. Tokyo is nine hours ahead of UTC all year, so second 0
    // reads 09:00 there.
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    auto local = game::GameTime::ConvertDateTime(0);
    EXPECT_EQ(local, (game::DateTime{1970, 1, 1, 9, 0, 0, false}));
    // The clock reading is taken as it stands: no zone shift back.
    EXPECT_EQ(game::GameTime::ConvertUnixTime(local), 9 * 3600);
    EXPECT_EQ(game::GameTime::ConvertUnixTime(game::GameTime::zeroTime), 0);
    unsetenv("TZ");
    tzset();
}
