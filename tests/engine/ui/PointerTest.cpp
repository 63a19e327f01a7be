#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "support/TestWorld.h"

namespace {

class Pointer : public ::testing::Test {
  protected:
    void SetUp() override {
        tw.Load(R"(
- name: Low
  components: [{type: Canvas, sortOrder: 0}]
  children:
    - name: Panel
      rect: {stretch: true}
      components: [{type: Button}]
      children:
        - {name: Picture, rect: {anchorMin: [0, 0], anchorMax: [0.5, 0.5], sizeDelta: [0, 0]}, components: [{type: Image}]}
        - {name: Label, rect: {stretch: true}, components: [{type: Text, text: "x"}]}
- name: High
  components: [{type: Canvas, sortOrder: 5}]
  children:
    - {name: Blocker, active: false, rect: {stretch: true}, components: [{type: NullImage, color: [0, 0, 0, 0]}]}
)");
        tw.Step();
        button = tw.Get<engine::ui::Button>("Low/Panel");
        button->onClick.AddListener([this] { ++taps; });
        ui = tw->GetSystem<engine::ui::UiSystem>();
    }
    // Down, optional move and up all go into one frame's input; the move comes before the release
    // so that the travel is known when the finger lifts.
    void Press(engine::Vec2 _p, engine::Vec2 _release, bool _moveFirst = false) {
        using T = engine::InputEvent::Type;
        Queue(T::PointerDown, _p);
        if (_moveFirst) Queue(T::PointerMove, _release);
        Queue(T::PointerUp, _release);
        tw.Step();
    }
    void Queue(engine::InputEvent::Type _type, engine::Vec2 _p) {
        engine::InputEvent e;
        e.type = _type;
        e.position = _p;
        tw->QueueInput(e);
    }
    test::TestWorld tw;
    engine::ui::Button* button = nullptr;
    engine::ui::UiSystem* ui = nullptr;
    int taps = 0;
};

TEST_F(Pointer, ATapOnAChildReachesTheNearestHandlerAbove) {
    Press({100, 100}, {102, 101}); // on the picture, which has no handler itself
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(ui->LastTapTarget(), tw.Find("Low/Panel"));
    // The label over the picture takes no touches; where no graphic takes one, nothing is tapped.
    Press({1800, 1000}, {1800, 1000});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(ui->LastTapTarget(), nullptr);
}

TEST_F(Pointer, AHigherCanvasBlocksAndADragIsNoTap) {
    tw.Find("High/Blocker")->SetActive(true);
    tw.Step();
    Press({100, 100}, {100, 100});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(ui->Raycast({100, 100})->Object(), tw.Find("High/Blocker"));
    tw.Find("High/Blocker")->SetActive(false);
    tw.Step();
    // The press travels 200 units with a move event in between, so it ends as a drag although the
    // button is reachable again.
    Press({100, 100}, {300, 100}, true);
    EXPECT_EQ(taps, 0);
    button->SetInteractable(false);
    Press({100, 100}, {100, 100});
    EXPECT_EQ(taps, 0);
}

TEST_F(Pointer, ReleasingOutsideThePressedObjectIsNoTap) {
    tw.Find("High/Blocker")->SetActive(true);
    // Shrinks the blocker to the far corner, which frees (100, 100) for the press but still covers
    // the release point.
    tw.Find("High/Blocker")->Rect()->anchorMin = {0.9f, 0.9f};
    tw.Step();
    using T = engine::InputEvent::Type;
    Queue(T::PointerDown, {100, 100});
    Queue(T::PointerUp, {1900, 1070}); // lands on the blocker, without passing the drag threshold check
    tw.Step();
    EXPECT_EQ(taps, 0);
}

// A window that fades between texts keeps the tap it got during the fade: one, made a frame after it is
// interactable again, and never carried past the window's hiding.
TEST_F(Pointer, AButtonThatKeepsTapsMakesOneOnceItIsInteractableAgain) {
    auto tapWhileOff = [&](int _times) {
        button->SetInteractable(false);
        for (int i = 0; i < _times; ++i)
            Press({100, 100}, {100, 100});
    };
    tapWhileOff(1);
    button->SetInteractable(true);
    tw.Step(3);
    EXPECT_EQ(taps, 0) << "a button that does not keep taps drops them";

    button->keepTap = true;
    tapWhileOff(3);
    EXPECT_TRUE(button->HasKeptTap());
    EXPECT_EQ(ui->LastTapTarget(), tw.Find("Low/Panel")) << "the tap was taken, not passed on";
    button->SetInteractable(true);
    EXPECT_EQ(taps, 0) << "not while the one making it interactable still runs";
    tw.Step();
    EXPECT_EQ(taps, 1);
    tw.Step(3);
    EXPECT_EQ(taps, 1) << "one tap, not a queue";

    // A tap of its own in the frame before the kept one would be made stands for both.
    tapWhileOff(1);
    button->SetInteractable(true);
    Press({100, 100}, {100, 100});
    tw.Step(2);
    EXPECT_EQ(taps, 2);

    // Kept, then the button hidden: gone when it shows again.
    tapWhileOff(1);
    tw.Find("Low/Panel")->SetActive(false);
    tw.Find("Low/Panel")->SetActive(true);
    EXPECT_FALSE(button->HasKeptTap());
    button->SetInteractable(true);
    tw.Step(2);
    EXPECT_EQ(taps, 2);

    // Shown while not interactable (a window still coming up): nothing is kept until it has been
    // interactable once, so a tap made before the window was seen never acts on it.
    tw.Find("Low/Panel")->SetActive(false);
    button->SetInteractable(false);
    tw.Find("Low/Panel")->SetActive(true);
    Press({100, 100}, {100, 100});
    EXPECT_FALSE(button->HasKeptTap());
    EXPECT_EQ(ui->LastTapTarget(), tw.Find("Low/Panel")) << "still taken, not passed on";
    button->SetInteractable(true);
    tw.Step(2);
    EXPECT_EQ(taps, 2);
    tapWhileOff(1);
    EXPECT_TRUE(button->HasKeptTap()) << "kept again once it has been interactable";
}

} // namespace
