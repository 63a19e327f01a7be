/*
 * Runs the colour, shake, scroll, fade and vibrate actions in a small scene and checks what they
 * do to their targets and when their follow-up comes. A test fetches its action from the Acts
 * object, executes it and steps the world frame by frame. The first four name the Mark component
 * as follow-up, and the frame number it stores tells whether and when the action ended.
 */
#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "escape/EscSystem.h"
#include "escape/actions/EscPresentActions.h"
#include "frame/UIForeground.h"
#include "support/TestWorld.h"

using namespace game;

namespace {

// Serves as the follow-up action: it keeps the frame of its latest run, and 0 means it has not run
// yet.
class Mark : public EscAction {
  public:
    uint64_t at = 0;
    void Execute() override { at = GetWorld().GetTime().frameCount; }
};

class Present : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before Load, since the scene text names the type Mark.
        tw.content().Registry().Register<Mark>();
        tw.Load(R"(
- name: Overlay
  components: [{type: Canvas, sortOrder: 100}, {type: UIForeground, image: "#fade"}]
  children: [{name: Img, rect: {stretch: true}, components: [{type: Image, id: fade, color: [0, 0, 0, 0]}]}]
- name: Room
  components: [{type: Canvas}, {type: EscSystem, gimmickVibrate: false}]
  children:
    - name: Pic
      rect: {sizeDelta: [100, 100]}
      components: [{type: Image, id: pic, color: [0, 0, 0, 1]}]
    - {name: T1, rect: {anchoredPosition: [10, 20]}}
    - {name: T2, rect: {anchoredPosition: [-5, 0]}}
    - name: Window
      rect: {sizeDelta: [400, 300]}
      children: [{name: Tall, rect: {sizeDelta: [400, 900]}}]
    - {name: Done, components: [{type: Mark, id: done}]}
    - name: Acts
      components:
        - {type: EscActionColor, postAction: "#done", duration: 0.3, color: [1, 0.5, 0, 1], images: ["#pic"]}
        - {type: EscActionShake, postAction: "#done", duration: 0.2, intensity: 8, targets: ["Room/T1", "Room/T2"]}
        - {type: EscActionScroll, postAction: "#done", panel: "Room/Window/Tall", scrollTime: 0}
        - {type: EscActionFade, postAction: "#done", fadeOut: false, time: 0.1}
        - {type: EscActionVibrate}
)");
        ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
        tw.Step();
        done = tw.Get<Mark>("Room/Done");
    }
    template <class T> T* Act() { return tw.Get<T>("Room/Acts"); }
    test::TestWorld tw;
    Mark* done = nullptr;
};

TEST_F(Present, ColourReachesItsTargetExactlyBeforeTheFollowUp) {
    uint64_t start = tw->GetTime().frameCount;
    Act<EscActionColor>()->Execute();
    auto* pic = tw.Get<engine::ui::Image>("Room/Pic");
    // Nine frames are 0.15 s, half of the 0.3 s duration. Green goes from 0 to 0.5, so an even
    // blend stands near 0.25, inside the bounds below.
    tw.Step(9);
    EXPECT_GT(pic->color.g, 0.1f);
    EXPECT_LT(pic->color.g, 0.4f);
    ASSERT_TRUE(tw.StepUntil([&] { return done->at != 0; }, 1));
    EXPECT_NEAR(double(done->at - start), 19, 1); // about 18 frames of 1/60 s, then the follow-up
    EXPECT_EQ(pic->color, (engine::Color{1, 0.5f, 0, 1}));
}

TEST_F(Present, ShakeMovesTargetsAndPutsThemBackExactly) {
    auto* shake = Act<EscActionShake>();
    auto* t1 = tw.Find("Room/T1");
    auto* t2 = tw.Find("Room/T2");
    shake->sameShake = true;
    shake->Execute();
    // The two targets rest at different places, so their offsets from rest are compared, not their
    // positions.
    auto d1 = t1->Rect()->anchoredPosition - engine::Vec2{10, 20};
    auto d2 = t2->Rect()->anchoredPosition - engine::Vec2{-5, 0};
    EXPECT_NEAR(d1.x, d2.x, 1e-4);
    EXPECT_NEAR(d1.y, d2.y, 1e-4);
    EXPECT_LE(std::abs(d1.x), 8.f);
    tw.StepSeconds(0.5);
    EXPECT_EQ(t1->Rect()->anchoredPosition, (engine::Vec2{10, 20}));
    EXPECT_EQ(t2->Rect()->anchoredPosition, (engine::Vec2{-5, 0}));
    EXPECT_NE(done->at, 0u);
}

TEST_F(Present, TargetsComeBackToRestAfterAShakeDuringAShakeOrOneCutOff) {
    auto* shake = Act<EscActionShake>();
    auto* t1 = tw.Find("Room/T1");
    shake->Execute();
    // Three frames are 0.05 s of the 0.2 s shake, so it is still running. A second shake that took
    // the displaced place as rest would leave the target off [10, 20].
    tw.Step(3);
    shake->Execute(); // begins while the first one has the target displaced
    tw.StepSeconds(0.5);
    EXPECT_EQ(t1->Rect()->anchoredPosition, (engine::Vec2{10, 20}));

    shake->Execute();
    tw.Step(3);
    tw.Find("Room/Acts")->SetActive(false);
    // No step follows the deactivation, so the target has to be put back within SetActive itself.
    EXPECT_EQ(t1->Rect()->anchoredPosition, (engine::Vec2{10, 20})) << "cut off, back at rest";
    tw.Find("Room/Acts")->SetActive(true);
    shake->Execute();
    tw.StepSeconds(0.5);
    EXPECT_EQ(t1->Rect()->anchoredPosition, (engine::Vec2{10, 20}));
}

TEST_F(Present, ScrollRunsTopToBottomAndAZeroTimeIsAHundredth) {
    auto* scroll = Act<EscActionScroll>();
    scroll->Execute();
    auto* tall = tw.Find("Room/Window/Tall");
    EXPECT_FLOAT_EQ(tall->Rect()->anchoredPosition.y, 150 - 450); // the panel's top at the window's top
    tw.Step(3);
    EXPECT_FLOAT_EQ(scroll->scrollTime, 0.01f);
    // The end has the bottoms level: at y = 300 the 900 high panel reaches down to 300 - 450 =
    // -150, the bottom edge of the 300 high window.
    EXPECT_FLOAT_EQ(tall->Rect()->anchoredPosition.y, -150 + 450);
    EXPECT_NE(done->at, 0u);
}

TEST_F(Present, AFadeInRunsItsFollowUpAfterItsTime) {
    uint64_t start = tw->GetTime().frameCount;
    Act<EscActionFade>()->Execute();
    EXPECT_EQ(UIForeground::Instance()->type, UIForeground::Type::Fadein);
    ASSERT_TRUE(tw.StepUntil([&] { return done->at != 0; }, 1));
    // 0.1 s at 1/60 s a frame is 6 frames.
    EXPECT_EQ(done->at - start, 6u);
}

TEST_F(Present, NoVibrationWhenTheRoomDoesNotAllowIt) {
    Act<EscActionVibrate>()->Execute();
    EXPECT_EQ(engine::platform::Device::ShakeOffset(), (engine::Vec2{0, 0}));
}

} // namespace
