/*
 * Checks the backend that runs without a window: the screen it reports, its empty input and the
 * screenshots it hands to a writer callback. Making a backend sets the static platform::Screen,
 * which outlives it, so the first test puts the screen back at its end. The last test runs a whole
 * scene in a TestWorld and follows an application pause into the game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "support/TestWorld.h"

using namespace engine;

TEST(HeadlessBackend, ADeviceProfileIsTheScreenAndScreenshotsGoToTheWriter) {
    platform::ScreenInfo phone;
    phone.width = 2436;
    phone.height = 1125;
    // Left, top or bottom, width and height: 132 + 2172 leaves another 132 of the 2436 at the
    // right edge.
    phone.safeArea = {132, 0, 2172, 1125};
    phone.dpi = 458;
    headless::HeadlessOptions o;
    o.device = phone;
    std::vector<std::string> written;
    // Stands in for the picture writer: it notes the path and frame width of each call, and fails
    // for one name so that the test can see the result passed back.
    headless::HeadlessBackend backend(o, [&](const DrawList& _frame, const std::string& _path) {
        written.push_back(_path + " " + std::to_string(int(_frame.screenWidth)));
        return _path != "bad.png";
    });
    EXPECT_TRUE(backend.FixedStep());
    EXPECT_FALSE(backend.WantsFrame());
    EXPECT_EQ(platform::Screen::SafeArea(), Rect(132, 0, 2172, 1125));
    EXPECT_FLOAT_EQ(platform::Screen::Dpi(), 458);
    std::vector<InputEvent> events;
    backend.PollEvents(events);
    EXPECT_TRUE(events.empty());

    DrawList frame;
    frame.screenWidth = 2436;
    EXPECT_TRUE(backend.Screenshot(frame, "shot.png"));
    EXPECT_FALSE(backend.Screenshot(frame, "bad.png")) << "the writer's failure is the backend's";
    // The failed screenshot is listed as well, because the writer notes the call before it
    // answers.
    EXPECT_EQ(written, (std::vector<std::string>{"shot.png 2436", "bad.png 2436"}));
    platform::Screen::Set({}); // the next test's screen is the reference one
}

TEST(HeadlessBackend, WithoutADeviceTheScreenIsTheSizeAskedForOrTheReference) {
    headless::HeadlessOptions sized;
    sized.width = 1280;
    sized.height = 720;
    headless::HeadlessBackend a(sized);
    EXPECT_EQ(platform::Screen::Width(), 1280);
    EXPECT_EQ(platform::Screen::SafeArea(), Rect(0, 0, 1280, 720));
    // Made while the first backend still exists: the screen follows the one made last.
    headless::HeadlessBackend b{headless::HeadlessOptions{}};
    EXPECT_EQ(platform::Screen::Width(), 1920);
    EXPECT_EQ(platform::Screen::Height(), 1080);

    // No writer: a screenshot is refused with a line, not a crash.
    std::vector<std::string> lines;
    // The sink refers to the local list of lines, so it is removed before that list goes out of
    // scope.
    int sink = Log::AddSink([&](LogLevel, std::string_view _text) { lines.emplace_back(_text); });
    EXPECT_FALSE(b.Screenshot(DrawList{}, "x.png"));
    Log::RemoveSink(sink);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "no screenshot without a picture writer: x.png");
}

// The application pause reaches the game's boot object, which says so.
TEST(PauseHook, SystemRootHearsTheApplicationPause) {
    test::TestWorld tw;
    tw.LoadScene("Initialize");
    tw.Step(3);
    tw->SetPaused(true);
    // Read after the pause is set, so the ten steps that follow must add nothing to it.
    double heldAt = tw->GetTime().time;
    tw.Step(10);
    EXPECT_DOUBLE_EQ(tw->GetTime().time, heldAt) << "game time stops";
    tw->SetPaused(false);
    int background = tw.IndexOf("go background.");
    ASSERT_GE(background, 0);
    // The search starts at the first text, so this proves the order as well as the presence; a
    // negative result for a missing text fails too.
    EXPECT_GT(tw.IndexOf("come back.", background), background);
}
