/*
 * Checks which button a key press taps, and that a key reaches only what a finger at that button's
 * centre could tap. A fixture loads a room, two dialogs and a fade, and gives each button a
 * listener that counts its taps by path. Tests send keys one frame at a time and compare the path
 * of what took the tap, with the counts as a second check. Both dialogs start shown, so tests
 * about the room hide them first.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "support/TestWorld.h"

using engine::InputEvent;

namespace {

// Two dialogs, one over the other, each with a default answer on Return/space and a close on Escape;
// a fade above everything, a field, and buttons a key must not reach.
class KeyTaps : public ::testing::Test {
  protected:
    void SetUp() override {
        // Sort order decides what is on top: room 0, Lower 10, Upper 20, Fade 100. Fade starts
        // inactive, so its full-screen Black takes nothing until a test shows it. Off is centred
        // 300 units past the right edge and is 100 wide, so no part of it is on the screen. Corner
        // spans 0.3 of Covered's 200 units, 60 by 60, and stops short of the centre at 100.
        tw.Load(R"(
- name: Room
  components: [{type: Canvas, sortOrder: 0}]
  children:
    - {name: Next, rect: {anchorMin: [1, 0.5], anchorMax: [1, 0.5], anchoredPosition: [-100, 0], sizeDelta: [100, 100]},
       components: [{type: Image}, {type: Button, keys: [Right]}]}
    - {name: Off, rect: {anchorMin: [1, 0.5], anchorMax: [1, 0.5], anchoredPosition: [300, 0], sizeDelta: [100, 100]},
       components: [{type: Image}, {type: Button, keys: [Left]}]}
    - {name: Grey, rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [100, 100], sizeDelta: [100, 100]},
       components: [{type: Image}, {type: Button, keys: [Up], interactable: false}]}
    - name: Covered
      rect: {anchorMin: [0, 1], anchorMax: [0, 1], anchoredPosition: [200, -200], sizeDelta: [200, 200]}
      components: [{type: Image}, {type: Button, keys: [Down, "1"]}]
      children:
        # over one corner only: a tap at the centre still reaches the button
        - {name: Corner, rect: {anchorMin: [0, 0], anchorMax: [0.3, 0.3], sizeDelta: [0, 0]}, components: [{type: NullImage}]}
    - {name: Field, rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [400, 100], sizeDelta: [200, 60]},
       components: [{type: Image}, {type: InputField}]}
- name: Lower
  components: [{type: Canvas, sortOrder: 10}]
  children:
    - {name: Backdrop, rect: {stretch: true}, components: [{type: NullImage, color: [0, 0, 0, 0.5]}]}
    - name: OK
      rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], anchoredPosition: [0, -100], sizeDelta: [300, 100]}
      components: [{type: Image}, {type: Button, keys: [Return, space]}]
      children:
        - {name: Label, rect: {stretch: true}, components: [{type: Text, text: "OK"}]}
    - {name: Close, rect: {anchorMin: [1, 1], anchorMax: [1, 1], anchoredPosition: [-60, -60], sizeDelta: [80, 80]},
       components: [{type: Image}, {type: Button, keys: [Escape]}]}
- name: Upper
  components: [{type: Canvas, sortOrder: 20}]
  children:
    - {name: Backdrop, rect: {stretch: true}, components: [{type: NullImage, color: [0, 0, 0, 0.5]}]}
    - {name: Yes, rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], anchoredPosition: [200, -300], sizeDelta: [300, 100]},
       components: [{type: Image}, {type: Button, keys: [RETURN]}]}
    - {name: No, rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], anchoredPosition: [-200, -300], sizeDelta: [300, 100]},
       components: [{type: Image}, {type: Button, keys: [Escape]}]}
- name: Fade
  active: false
  components: [{type: Canvas, sortOrder: 100}]
  children:
    - {name: Black, rect: {stretch: true}, components: [{type: NullImage, color: [0, 0, 0, 1]}]}
)");
        // A button added to the scene needs its path here too, or its taps go uncounted and Total
        // misses them.
        for (const char* path : {"Room/Next", "Room/Off", "Room/Grey", "Room/Covered", "Lower/OK",
                                 "Lower/Close", "Upper/Yes", "Upper/No"}) {
            tw.Get<engine::ui::Button>(path)->onClick.AddListener([this, path] { ++taps[path]; });
        }
        tw.Step();
        ui = tw->GetSystem<engine::ui::UiSystem>();
    }
    // A key press through a frame's input, as the window delivers it; what took it.
    std::string Press(int _key, bool _repeat = false) {
        InputEvent e;
        e.type = InputEvent::Type::KeyDown;
        e.key = _key;
        e.repeat = _repeat;
        tw->QueueInput(e);
        tw.Step();
        // A press that reaches nothing must leave no earlier target behind: the space sent after
        // Escape has tapped Upper/No has to answer with an empty string.
        auto* o = ui->LastTapTarget();
        return o ? o->Path() : "";
    }
    int Total() const {
        int n = 0;
        for (auto& [path, count] : taps)
            n += count;
        return n;
    }
    test::TestWorld tw;
    engine::ui::UiSystem* ui = nullptr;
    std::map<std::string, int> taps;
};

TEST_F(KeyTaps, TheTopmostShownDialogTakesItsKeysAndTheOneBelowFollowsWhenItCloses) {
    // Both dialogs bind Return, and sort order 20 beats 10. Upper/Yes spells the name RETURN, so
    // this also shows that the case of a key name does not matter.
    EXPECT_EQ(Press(engine::KeyReturn), "Upper/Yes");
    EXPECT_EQ(Press(engine::KeyEscape), "Upper/No");
    // The upper dialog's backdrop covers the lower dialog's buttons: space reaches nothing.
    EXPECT_EQ(Press(engine::KeySpace), "");
    EXPECT_EQ(Total(), 2);

    // No separate step follows the hiding: the very next key, handled in the frame that Press
    // runs, must already go to the dialog below.
    tw.Find("Upper")->SetActive(false);
    EXPECT_EQ(Press(engine::KeySpace), "Lower/OK");
    EXPECT_EQ(Press(engine::KeyReturn), "Lower/OK");
    EXPECT_EQ(Press(engine::KeyEscape), "Lower/Close");
    // Behind the lower dialog's backdrop the room's buttons take no keys either.
    EXPECT_EQ(Press(engine::KeyRight), "");

    tw.Find("Lower")->SetActive(false);
    EXPECT_EQ(Press(engine::KeyRight), "Room/Next");
    EXPECT_EQ(Press(engine::KeyEscape), "");
    // Still 1, although Return was pressed again after the upper dialog was hidden.
    EXPECT_EQ(taps["Upper/Yes"], 1);
    EXPECT_EQ(taps["Lower/OK"], 2) << "each key tapped its button once";
}

TEST_F(KeyTaps, WhatAFingerCouldNotTapAKeyDoesNotReachEither) {
    tw.Find("Upper")->SetActive(false);
    tw.Find("Lower")->SetActive(false);
    tw.Step();
    struct Case {
        int key;
        const char* took;
        const char* why;
    } cases[] = {
        {engine::KeyLeft, "", "its centre lies off the screen"},
        {engine::KeyUp, "", "not interactable"},
        {engine::KeyDown, "Room/Covered", "a child over one corner does not cover the centre"},
        {engine::Key0 + 1, "Room/Covered", "digits are keys too"},
        {engine::KeyBackspace, "", "no button is bound to it (and no field is edited)"},
        {engine::KeyNone, "", "no key"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Press(c.key), c.took) << c.why;

    // A held key does not tap again, and the fade takes keys as it takes taps.
    EXPECT_EQ(Press(engine::KeyRight, true), "");
    // Shown and pressed with no step between: Black, at sort order 100, must block Room/Next from
    // the next frame's input on.
    tw.Find("Fade")->SetActive(true);
    EXPECT_EQ(Press(engine::KeyRight), "");
    tw.Find("Fade")->SetActive(false);
    EXPECT_EQ(Press(engine::KeyRight), "Room/Next");
    // A button being destroyed in the same frame is gone for keys at once.
    tw->Destroy(tw.Find("Room/Next"));
    // The same key reached Room/Next one press earlier, so the empty answer comes from the
    // destruction alone.
    EXPECT_EQ(Press(engine::KeyRight), "");
}

// With the dialogs hidden, Right would tap Room/Next; the first and last presses differ in whether
// the field holds the focus.
TEST_F(KeyTaps, AFieldBeingEditedKeepsTheKeyboard) {
    tw.Find("Upper")->SetActive(false);
    tw.Find("Lower")->SetActive(false);
    auto* field = tw.Get<engine::ui::InputField>("Room/Field");
    field->SetText("ab");
    field->Focus();
    tw.Step();
    EXPECT_EQ(Press(engine::KeyRight), "") << "the arrow moves nothing in the room while typing";
    // Buttons ignore a repeated key but the field does not: one repeat takes the last character,
    // ab to a.
    EXPECT_EQ(Press(engine::KeyBackspace, true), "");
    EXPECT_EQ(field->text, "a") << "a held Backspace goes on deleting";
    // Nothing in the room is bound to Return, so its effect is read from the focus below, not from
    // a tap.
    EXPECT_EQ(Press(engine::KeyReturn), "");
    EXPECT_FALSE(field->IsFocused()) << "Return ends the edit";
    EXPECT_EQ(Press(engine::KeyRight), "Room/Next") << "and the keys are the buttons' again";
}

// A bad name must cost only itself: Entr is logged with the button's path, and Return from the
// same list stays bound.
TEST(KeyBinding, AnUnknownKeyNameOnAButtonIsSaid) {
    test::TestWorld tw;
    tw.Load(R"(
- name: C
  components: [{type: Canvas}]
  children:
    - {name: B, rect: {stretch: true}, components: [{type: Image}, {type: Button, keys: [Return, Entr]}]}
)");
    EXPECT_TRUE(tw.HasLine("unknown key [Entr] on button [C/B]")) << testing::PrintToString(tw.Lines());
    EXPECT_TRUE(tw.Get<engine::ui::Button>("C/B")->BoundTo(engine::KeyReturn));
}

} // namespace
