#include <gtest/gtest.h>

#include "support/TestWorld.h"

// A text's size is in canvas units like its rectangle, so it scales with the canvas: text that fits
// its rectangle on the reference screen fits it on every screen.
TEST(TextScale, FontSizeFollowsTheCanvasScale) {
    for (auto [w, h, scale] : {std::tuple{1920, 1080, 1.f}, {1280, 720, 2.f / 3}, {2560, 1440, 4.f / 3}}) {
        engine::platform::ScreenInfo screen;
        screen.width = w;
        screen.height = h;
        test::TestWorld tw(ESCAPE_DEFAULT_CONTENT, screen);
        tw.Load(R"(
- name: Canvas
  components: [{type: Canvas}, {type: CanvasScaler, referenceResolution: [1920, 1080]}]
  children:
    - {name: Label, rect: {sizeDelta: [1400, 80]}, components: [{type: Text, text: "鍵", fontSize: 44}]}
)");
        tw.Step();
        engine::ui::DrawList frame;
        tw->Render(frame);
        ASSERT_EQ(frame.commands.size(), 1u);
        EXPECT_NEAR(frame.commands[0].style.fontSize, 44 * scale, 1e-3) << w;
        EXPECT_NEAR(frame.commands[0].rect.width, 1400 * scale, 1e-2) << w;
    }
}
