/*
 * Drives the full-screen fade overlay frame by frame and reads the alpha and the enabled flag of
 * its image. The fades are started through static calls that act on the one UIForeground of the
 * scene, and they advance only as the test world steps, 60 steps to a second.
 */
#include <gtest/gtest.h>

#include "frame/UIForeground.h"
#include "support/TestWorld.h"

using game::UIForeground;

namespace {

class Foreground : public ::testing::Test {
  protected:
    void SetUp() override {
        tw.Load(R"(
- name: Overlay
  components: [{type: Canvas}, {type: UIForeground, image: "#img"}]
  children:
    - {name: Image, rect: {stretch: true}, components: [{type: Image, id: img, color: [0, 0, 0, 0]}]}
)");
        tw.Step();
        fg = UIForeground::Instance();
        img = fg->image.get();
    }
    test::TestWorld tw;
    // Both point into the scene held by tw; gtest builds a new fixture, and so a new scene, for
    // each test.
    UIForeground* fg = nullptr;
    engine::ui::Image* img = nullptr;
};

TEST_F(Foreground, ZeroLengthFadesActAtOnce) {
    UIForeground::Fadeout(0, engine::Color::Black());
    // The alpha is already set when the call returns; the enabled flag and isFadeOuted are read
    // one frame later.
    EXPECT_FLOAT_EQ(img->color.a, 1);
    tw.Step();
    EXPECT_TRUE(img->Enabled());
    EXPECT_TRUE(UIForeground::isFadeOuted());
    UIForeground::Fadein(0, engine::Color::Black());
    EXPECT_FLOAT_EQ(img->color.a, 0);
    tw.Step();
    EXPECT_FALSE(img->Enabled());
    EXPECT_FALSE(UIForeground::isFadeOuted());
}

TEST_F(Foreground, AFadeOutEndsOpaqueAndAFadeInHidesTheOverlay) {
    UIForeground::Fadeout(0.5f, engine::Color::Black());
    EXPECT_TRUE(UIForeground::isFade());
    // 0.5 s is 30 frames, so 15 of them leave the alpha at half.
    tw.Step(15);
    EXPECT_NEAR(img->color.a, 0.5f, 0.02f);
    tw.Step(15);
    EXPECT_FALSE(UIForeground::isFade());
    EXPECT_TRUE(img->Enabled());
    EXPECT_FLOAT_EQ(img->color.a, 1) << "a fade-out ends opaque: nothing of the scene under it shows";
    UIForeground::Fadein(0.5f, engine::Color::Black());
    tw.Step(10);
    EXPECT_TRUE(img->Enabled());
    EXPECT_NEAR(img->color.a, 20.f / 30.f, 0.02f);
    tw.Step(20);
    EXPECT_FALSE(img->Enabled()); // a fade-in hides the overlay once it ends
}

// A second fade-out over a screen already black (a talk's fade, then the change of scene) keeps it black.
TEST_F(Foreground, AFadeOutOverAFadedOutScreenShowsNothingAgain) {
    UIForeground::Fadeout(0.5f, engine::Color::Black());
    tw.Step(31);
    ASSERT_FLOAT_EQ(img->color.a, 1);
    // 0.6 s is 36 frames; the loop watches the whole fade and a few frames after it. A fade that
    // began again from alpha 0 would let the scene flash through.
    UIForeground::Fadeout(0.6f, engine::Color::Black());
    for (int i = 0; i < 40; ++i) {
        tw.Step();
        ASSERT_FLOAT_EQ(img->color.a, 1) << "frame " << i;
        ASSERT_TRUE(img->Enabled());
    }
}

TEST_F(Foreground, AFadeOutStoppedByResetStaysWhereItStood) {
    UIForeground::Fadeout(0.5f, engine::Color::Black());
    tw.Step(15);
    UIForeground::Reset();
    tw.Step(5);
    // Had the fade gone on, the alpha would be 20 / 30 = 0.67 by now.
    EXPECT_NEAR(img->color.a, 0.5f, 0.02f);
    EXPECT_TRUE(img->Enabled());
}

} // namespace
