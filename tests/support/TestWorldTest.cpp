#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include "engine/audio/Mixer.h"
#include "engine/platform/Device.h"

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
        ASSERT_NE(Device::ShakeOffset(), (engine::Vec2{0, 0}));
    }
    test::TestWorld next;
    EXPECT_EQ(Device::ShakeOffset(), (engine::Vec2{0, 0}));
    EXPECT_TRUE(Device::IsReachable());
    EXPECT_FALSE(engine::audio::Mixer::Current().Paused());
    EXPECT_EQ(engine::platform::Screen::Get().width, 1920);
}

} // namespace
