/*
 * Drives the UI controls the way a player would: each test loads a small scene from YAML, queues
 * input events, steps frames and then looks at the components and objects. Events wait in the
 * queue until a step handles them, so a check comes after the step that follows its event. The
 * scenes name a Listener's methods in their event lists, and the order in which it records the
 * calls shows which events were raised. Positions are written out in the scenes so that the
 * expected values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/ui/Animator.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "support/TestWorld.h"

using namespace engine::ui;
using engine::InputEvent;
using engine::Vec2;

namespace {

// Receives control events through methods bound by content.
class Listener : public engine::Component {
  public:
    // One entry a call, in the order of the calls, with the handler's name in front of the value.
    std::vector<std::string> got;
    void OnText(const std::string& _s) { got.push_back("text:" + _s); }
    // The cast drops the fraction, so 60.0 is recorded as "value:60".
    void OnValue(float _v) { got.push_back("value:" + std::to_string(int(_v))); }
    void OnAny() { got.push_back("any"); }
};

class Controls : public ::testing::Test {
  protected:
    // Types and methods must be registered before a scene is loaded, because the scene refers to
    // them by these names.
    void SetUp() override {
        auto& r = tw.content().Registry();
        r.Register<Listener>();
        r.Method<Listener>("OnText", &Listener::OnText);
        r.Method<Listener>("OnValue", &Listener::OnValue);
        r.Method<Listener>("OnAny", &Listener::OnAny);
    }
    // Queues one event without stepping, so a test can put several into the same frame.
    void Send(InputEvent::Type _t, Vec2 _p = {}, std::string _text = {}, int _key = 0) {
        InputEvent e;
        e.type = _t;
        e.position = _p;
        e.text = std::move(_text);
        e.key = _key;
        tw->QueueInput(e);
    }
    // Presses, moves in equal parts and lets go, with a frame after each event. From 300 to 700 in
    // five steps the pointer passes 380, 460, 540, 620 and 700. With zero steps the loop is
    // skipped, and with it the division, which leaves a press and release in place.
    void Drag(Vec2 _from, Vec2 _to, int _steps = 5) {
        Send(InputEvent::Type::PointerDown, _from);
        tw.Step();
        for (int i = 1; i <= _steps; ++i) {
            Send(InputEvent::Type::PointerMove, _from + (_to - _from) * (float(i) / float(_steps)));
            tw.Step();
        }
        Send(InputEvent::Type::PointerUp, _to);
        tw.Step();
    }
    test::TestWorld tw;
};

TEST_F(Controls, ToggleAndSliderRaiseTheirEventsAndBoundMethodsGetTheValue) {
    tw.Load(R"(
- name: C
  components: [{type: Canvas}, {type: Listener, id: l}]
  children:
    - name: T
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [100, 100], sizeDelta: [100, 100]}
      components:
        - {type: NullImage}
        - {type: Toggle, graphic: "C/T/Check", onValueChanged: ["#l.OnAny"]}
      children: [{name: Check, active: false}]
    - name: S
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [600, 500], sizeDelta: [1000, 50]}
      components:
        - {type: NullImage}
        - {type: Slider, minValue: 0, maxValue: 100, wholeNumbers: true, fillRect: "C/S/Fill", onValueChanged: ["#l.OnValue"]}
      children: [{name: Fill, rect: {stretch: true}}]
)");
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
    tw.Step();
    auto* l = tw.Get<Listener>("C");
    // Check starts inactive; the toggle shows it as its graphic when it is switched on.
    ASSERT_TRUE(tw.Tap("C/T"));
    EXPECT_TRUE(tw.Get<Toggle>("C/T")->isOn);
    EXPECT_TRUE(tw.Find("C/T/Check")->ActiveSelf());
    Drag({300, 500}, {700, 500});
    auto* s = tw.Get<Slider>("C/S");
    EXPECT_FLOAT_EQ(s->value, 60); // 700 is 60 % along 100..1100
    // The slider draws its fill by moving the right anchor: 60 of 0 to 100 puts it at 0.6 of the
    // track.
    EXPECT_NEAR(tw.Find("C/S/Fill")->Rect()->anchorMax.x, 0.6f, 1e-6);
    ASSERT_FALSE(l->got.empty());
    // The toggle was tapped before the drag, so its event is the first and the slider's final
    // value the last.
    EXPECT_EQ(l->got.front(), "any");
    EXPECT_EQ(l->got.back(), "value:60");
    // A value beyond the maximum is cut to it, here 250 to 100.
    s->SetValue(250);
    EXPECT_FLOAT_EQ(s->value, 100);
}

// The knob stays on its track at either end, and follows the finger over the span it travels.
TEST_F(Controls, ASlidersKnobStaysInsideItsTrack) {
    // The track runs from 100 to 620 and the knob is 44 wide, so its centre travels from 122 to
    // 598, a span of 476.
    tw.Load(R"(
- name: C
  components: [{type: Canvas}]
  children:
    - name: S
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0.5], anchoredPosition: [100, 500], sizeDelta: [520, 40]}
      components:
        - {type: NullImage}
        - {type: Slider, minValue: 0, maxValue: 100, handleRect: "C/S/Handle"}
      children: [{name: Handle, rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], sizeDelta: [44, 70]}}]
)");
    ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
    tw.Step();
    auto* s = tw.Get<Slider>("C/S");
    // The knob is placed during a frame, so one is stepped after each change before its rectangle
    // is read.
    auto knob = [&] {
        tw.Step();
        return PlacementOf(tw.Find("C/S/Handle")).ScreenRect();
    };
    s->SetValue(0);
    EXPECT_FLOAT_EQ(knob().x, 100) << "the knob's left edge on the track's left end";
    s->SetValue(100);
    EXPECT_FLOAT_EQ(knob().xMax(), 620) << "the knob's right edge on the track's right end";
    // Half of the span of 476 is 238, and 122 + 238 is 360.
    s->SetValue(50);
    EXPECT_FLOAT_EQ(knob().center().x, 360);
    // A press where the knob's centre stands at 25 sets 25; a press on the track's very end, the end.
    for (auto [x, value] :
         {std::pair{100 + 22 + 0.25f * 476, 25.f}, std::pair{101.f, 0.f}, std::pair{619.f, 100.f}}) {
        // A press without movement. 122 + 119 = 241 is a quarter of the span and gives 25; 101 and
        // 619 lie outside the centre's travel and are held at 0 and 100.
        Drag({x, 500}, {x, 500}, 0);
        EXPECT_NEAR(s->value, value, 0.01f) << x;
    }
}

TEST_F(Controls, InputFieldTakesTypedTextAndCompositionWithinItsLimit) {
    tw.Load(R"(
- name: C
  components: [{type: Canvas}, {type: Listener, id: l}]
  children:
    - name: F
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [400, 400], sizeDelta: [600, 100]}
      components:
        - {type: NullImage}
        - type: InputField
          characterLimit: 4
          textComponent: "C/F/Text"
          placeholder: "C/F/Hint"
          onValueChanged: ["#l.OnText"]
          onEndEdit: [{target: "#l", method: OnAny}]
      children:
        - {name: Text, rect: {stretch: true}, components: [{type: Text}]}
        - {name: Hint, rect: {stretch: true}, components: [{type: Text, text: "答えを入力"}]}
    - {name: Elsewhere, rect: {anchorMin: [1, 1], anchorMax: [1, 1], sizeDelta: [100, 100]}, components: [{type: NullImage}]}
)");
    ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
    tw.Step();
    auto* f = tw.Get<InputField>("C/F");
    auto* text = tw.Get<Text>("C/F/Text");
    bool inputOn = false;
    // Stands in for the platform's keyboard: it is told to turn on when the field gets the focus
    // and off when the edit ends.
    tw->GetSystem<UiSystem>()->onTextInput = [&](bool _on, engine::Rect) { inputOn = _on; };
    Send(InputEvent::Type::TextInput, {}, "x"); // not focused: ignored
    tw.Step();
    EXPECT_EQ(f->text, "");
    ASSERT_TRUE(tw.Tap("C/F"));
    EXPECT_TRUE(f->IsFocused());
    EXPECT_TRUE(inputOn);
    // Text still being composed appears in the text component and hides the hint, while the field
    // raises no change event for it.
    Send(InputEvent::Type::TextEditing, {}, "かぎ");
    tw.Step();
    EXPECT_EQ(text->text, "かぎ"); // shown, not committed
    EXPECT_FALSE(tw.Find("C/F/Hint")->ActiveSelf());
    Send(InputEvent::Type::TextInput, {}, "鍵");
    // Arrives in the same frame as the character before it, but each event is handled on its own
    // and raises its own change. The "b" no longer fits and is dropped.
    Send(InputEvent::Type::TextInput, {}, "🔑ab"); // a surrogate pair counts two units: "鍵🔑a" is 4
    tw.Step();
    EXPECT_EQ(f->text, "鍵🔑a");
    EXPECT_EQ(Utf16Length(f->text), 4u);
    // Takes off the last character, the "a", and leaves the key symbol whole.
    Send(InputEvent::Type::KeyDown, {}, {}, InputEvent::KeyBackspace);
    tw.Step();
    EXPECT_EQ(f->text, "鍵🔑");
    Send(InputEvent::Type::KeyDown, {}, {}, InputEvent::KeyReturn);
    tw.Step();
    EXPECT_FALSE(f->IsFocused());
    EXPECT_FALSE(inputOn);
    auto& got = tw.Get<Listener>("C")->got;
    // Neither the text sent before the focus nor the composition is in the list; the final "any"
    // is the end of the edit by Return.
    EXPECT_EQ(got, (std::vector<std::string>{"text:鍵", "text:鍵🔑a", "text:鍵🔑", "any"}));
    // A tap elsewhere ends an edit too.
    ASSERT_TRUE(tw.Tap("C/F"));
    tw.Tap("C/Elsewhere");
    EXPECT_FALSE(f->IsFocused());
}

TEST_F(Controls, ScrollViewDragsWithinItsBoundsAndSpringsBack) {
    tw.Load(R"(
- name: C
  components: [{type: Canvas}]
  children:
    - name: View
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], sizeDelta: [1000, 400]}
      components: [{type: NullImage}, {type: RectMask}, {type: ScrollRect, content: "C/View/Content", vertical: false}]
      children:
        - name: Content
          rect: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], sizeDelta: [3000, 400]}
          components: [{type: HorizontalLayoutGroup, padding: {left: 10, right: 10}, spacing: 20}, {type: ContentSizeFitter, horizontalFit: PreferredSize}]
          children:
            - {name: A, rect: {sizeDelta: [500, 300]}, components: [{type: NullImage}]}
            - {name: B, rect: {sizeDelta: [500, 300]}, components: [{type: NullImage}]}
            - {name: C, rect: {sizeDelta: [500, 300]}, components: [{type: NullImage}]}
)");
    ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
    tw.Step();
    auto* content = tw.Find("C/View/Content");
    // The fitter takes the width from the layout group, so the 3000 in the scene is replaced by
    // 1560.
    EXPECT_FLOAT_EQ(content->Rect()->sizeDelta.x, 10 + 500 * 3 + 20 * 2 + 10);
    EXPECT_NEAR(tw.Find("C/View/Content/B")->Rect()->worldRect.x, 10 + 520, 0.5);
    auto* sr = tw.Get<ScrollRect>("C/View");
    EXPECT_NEAR(sr->horizontalNormalizedPosition(), 0, 1e-4);
    // Children outside the viewport are clipped away from touches.
    EXPECT_EQ(tw->GetSystem<UiSystem>()->Raycast({1200, 100}), nullptr);
    // The content can move by 1560 - 1000 = 560, and the drag covers 400 of it, about 0.71. The
    // second that follows lets the motion settle, and the bounds are loose enough for what it
    // adds.
    Drag({800, 200}, {400, 200});
    tw.StepSeconds(1);
    float n = sr->horizontalNormalizedPosition();
    EXPECT_GT(n, 0.4f);
    EXPECT_LE(n, 1.0f + 1e-4f);
    // Pulled past the start, it springs back to 0.
    sr->SetHorizontalNormalizedPosition(0);
    // Pulls the content 400 to the right from its start. The position is read straight after the
    // release, before the spring has had time to bring it back.
    Drag({200, 200}, {600, 200});
    EXPECT_LT(sr->horizontalNormalizedPosition(), -0.01f);
    tw.StepSeconds(1);
    EXPECT_NEAR(sr->horizontalNormalizedPosition(), 0, 1e-3);
}

// The wheel scrolls the vertical view under the pointer, a notch at a time and never past its ends; a
// turn nothing there takes (over a view that only scrolls sideways, or over nothing) is a key that a
// button may be bound to.
TEST_F(Controls, TheWheelScrollsTheListUnderThePointerOrIsAKey) {
    tw.Load(R"(
- name: C
  components: [{type: Canvas}, {type: Listener, id: l}]
  children:
    - name: List
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], sizeDelta: [400, 400]}
      components: [{type: NullImage}, {type: RectMask}, {type: ScrollRect, content: "C/List/Content", horizontal: false}]
      children:
        - name: Content
          rect: {anchorMin: [0, 1], anchorMax: [0, 1], pivot: [0, 1], sizeDelta: [400, 1000]}
          components: [{type: NullImage}]
    - name: Row
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], anchoredPosition: [500, 0], sizeDelta: [400, 400]}
      components: [{type: NullImage}, {type: RectMask}, {type: ScrollRect, content: "C/Row/Content", vertical: false}]
      children:
        - name: Content
          rect: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], sizeDelta: [1000, 400]}
          components: [{type: NullImage}]
    - {name: Log, rect: {anchorMin: [1, 1], anchorMax: [1, 1], anchoredPosition: [-100, -100], sizeDelta: [100, 100]},
       components: [{type: Image}, {type: Button, keys: [WheelUp], onClick: ["#l.OnAny"]}]}
)");
    ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
    tw.Step();
    auto* list = tw.Get<ScrollRect>("C/List");
    auto* listener = tw.Get<Listener>("C");
    EXPECT_NEAR(list->verticalNormalizedPosition(), 1, 1e-4) << "at the top";
    // Each turn starts where the last one ended. The list can move by 1000 - 400 = 600: two
    // notches down take it from 1 to 0.6, which is 240 or 120 a notch, and one notch up from the
    // bottom gives 120 / 600 = 0.2. Ten notches are more than the list has, so they stop at its
    // end.
    struct Turn {
        float notches;
        float position;
    } turns[] = {{-2, 0.6f}, {-10, 0}, {1, 0.2f}, {10, 1}};
    for (auto& t : turns) {
        // Wheel returns the object that took the turn, here the view and not its content.
        EXPECT_EQ(tw.Wheel({200, 200}, t.notches), tw.Find("C/List"));
        EXPECT_NEAR(list->verticalNormalizedPosition(), t.position, 1e-3) << t.notches;
    }
    EXPECT_TRUE(listener->got.empty()) << "the list took every turn";
    // Over the sideways view and over nothing, a turn up taps the button bound to it; down, nothing.
    EXPECT_EQ(tw.Wheel({700, 200}, 1), tw.Find("C/Log"));
    EXPECT_EQ(tw.Wheel({1200, 600}, 1), tw.Find("C/Log"));
    // No button is bound to a turn down, so nothing takes it and the listener hears nothing.
    EXPECT_EQ(tw.Wheel({1200, 600}, -1), nullptr);
    EXPECT_EQ(listener->got, (std::vector<std::string>{"any", "any"}));
    // The sideways view under the pointer must not have moved when its turn went on to the button.
    EXPECT_NEAR(tw.Get<ScrollRect>("C/Row")->horizontalNormalizedPosition(), 0, 1e-4);
}

TEST_F(Controls, AFittedTextIsMeasuredWithTheLineRulesOfTheWindowsText) {
    // Headless, a full-width character is one em and the rest half; lines are 1.2 em.
    struct Case {
        // Placed between double quotes in the YAML, so the two characters \n reach the parser and
        // become a line break there.
        const char* text;
        // At font size 40 a full-width character takes 40 and a half-width one 20, so 80 holds two
        // of the first kind and 120 holds three, or six Latin letters.
        float width;
        int lines;
    } cases[] = {
        {"あ。いう。え", 80, 4},    // 。 never starts a line: "あ。" "い" "う。" "え"
        {"ab cdefgh ij", 120, 3},   // Latin words are not cut: "ab" "cdefgh" "ij"
        {"「あいう」です", 120, 3}, // 「 never ends a line: "「あ" "いう」" "です"
        {"はい\\nいいえ", 0, 2},    // no width: only the line break
    };
    for (auto& c : cases) {
        // The scene is built anew for each case with the width and text put in. The returned root
        // is destroyed at the end of the loop, so that "C/Label" means the label of the current
        // case.
        auto* o = tw.LoadOne(std::string(R"(
- name: C
  components: [{type: Canvas}]
  children:
    - name: Label
      rect: {anchorMin: [0, 0], anchorMax: [0, 0], sizeDelta: [)") +
                             std::to_string(c.width) + R"(, 10]}
      components: [{type: Text, fontSize: 40, text: ")" +
                             c.text +
                             R"("}, {type: ContentSizeFitter, verticalFit: PreferredSize}]
)");
        ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
        tw.Step();
        // The fitter sets the height to the lines times 40 * 1.2 = 48, so four lines give 192.
        EXPECT_FLOAT_EQ(tw.Find("C/Label")->Rect()->sizeDelta.y, 48.f * float(c.lines)) << c.text;
        tw->Destroy(o);
    }
}

TEST_F(Controls, AnimatorPlaysNamedStatesOverTime) {
    tw.Load(R"(
- name: C
  components:
    - type: Animator
      states:
        - {name: Pop, length: 0.5, curves: [{path: Mark, property: scale, keys: [[0, 0], [0.5, 1]]}]}
        - {name: Blink, length: 1, loop: true, curves: [{path: Mark, property: active, keys: [[0, 1], [0.5, 0], [1, 0]]}]}
  children: [{name: Mark}]
)");
    auto* a = tw.Get<Animator>("C");
    auto* mark = tw.Find("C/Mark");
    ASSERT_TRUE(a->Play("Pop"));
    // Play applies the first key at once, before any frame has passed.
    EXPECT_FLOAT_EQ(mark->localScale.x, 0);
    // Fifteen frames are 0.25 s, half the way between the keys at 0 and 0.5.
    tw.Step(15);
    EXPECT_NEAR(mark->localScale.x, 0.5f, 1e-4);
    // At 45 frames, or 0.75 s, the state is past its length of 0.5: it has stopped and the last
    // key's value stays.
    tw.Step(30);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FLOAT_EQ(mark->localScale.x, 1);
    a->Play("Blink");
    // Forty frames are about 0.67 s, past the key that turns the mark off at 0.5.
    tw.Step(40);
    EXPECT_FALSE(mark->ActiveSelf());
    // Seventy frames in all are about 1.17 s, so the second round stands near 0.17 s, before the
    // key at 0.5.
    tw.Step(30);
    EXPECT_TRUE(mark->ActiveSelf()); // looped
    // An unknown name is refused with false and a log line that gives the name.
    EXPECT_FALSE(a->Play("Nope"));
    EXPECT_TRUE(tw.HasLine("no state [Nope]"));
}

} // namespace
