#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include "engine/audio/Mixer.h"
#include "engine/platform/Device.h"
#include "frame/SceneInitialize.h"
#include "frame/SceneMain.h"
#include "frame/VirtualScreen.h"

namespace {

using engine::platform::Device;

// Tests run in any order in one process: what one leaves in the platform must not reach the next.
TEST(TestWorldStart, EachTestStartsFromCleanPlatformState) {
    {
        test::TestWorld first(ESCAPE_DEFAULT_CONTENT, {800, 600, 96, {0, 0, 800, 600}});
        Device::Vibrate();
        Device::Advance(0.01);
        Device::SetReachable(false);
        engine::audio::Mixer::Current().SetPaused(true);
        // What a scene change hands on, a --scene start and a measured phone screen.
        game::SceneMain::SetNextSceneArgument(1, "Vesk.Chapter1");
        game::SceneInitialize::firstScene = "Home";
        game::VirtualScreen::displayRatio2 = {0.5625f, 1};
        game::VirtualScreen::screenSize = {0, 0, 800, 600};
        ASSERT_NE(Device::ShakeOffset(), (engine::Vec2{0, 0}));
    }
    test::TestWorld next;
    EXPECT_EQ(Device::ShakeOffset(), (engine::Vec2{0, 0}));
    EXPECT_TRUE(Device::IsReachable());
    EXPECT_FALSE(engine::audio::Mixer::Current().Paused());
    EXPECT_EQ(engine::platform::Screen::Get().width, 1920);
    EXPECT_EQ(game::SceneMain::integer(), 0);
    EXPECT_EQ(game::SceneMain::message(), "");
    EXPECT_EQ(game::SceneInitialize::firstScene, "Title");
    EXPECT_EQ(game::VirtualScreen::displayRatio2, (engine::Vec2{1, 1}));
    EXPECT_EQ(game::VirtualScreen::screenSize.width, 1920);
}

} // namespace
