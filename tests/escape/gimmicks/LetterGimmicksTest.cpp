/*
 * Tests two locks opened by text: one with wheels turned by plus and minus buttons, one with a
 * free input field. The wheels are judged after each step; the field is judged as its text changes
 * or when the edit ends, depending on its mode. A right answer sets the flag at once, blocks
 * touches for a second and then runs onSolved, while a wrong text in the field blocks as long,
 * runs falseAction and puts the initial text back. Leaving the view in that second cancels either
 * effect. Only the flag is saved, so a restored lock has to show its answer from the flag alone.
 */
#include <gtest/gtest.h>

#include "data/OptionData.h"
#include "escape/gimmicks/EscLetterGimmicks.h"
#include "escape/gimmicks/GimmickRoom.h"
#include "ui/UIHelpers.h"

using namespace game;
using gimmicktest::GimmickRoom;

namespace {

// One wheel: its text and its two buttons, at a given place on the screen.
std::string Wheel(int _i) {
    // Wheels stand 300 apart while their buttons are 100 wide, so a tap cannot hit a neighbour:
    // wheel 0 is at -450, wheel 1 at -150, wheel 2 at 150 and wheel 3 at 450.
    std::string x = std::to_string(-450 + 300 * _i);
    // Left open after the x value; each button adds its own y, 200 or -200, and closes the
    // brackets.
    std::string rect =
        "{anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], sizeDelta: [100, 100], anchoredPosition: [" + x;
    return "                    - name: W" + std::to_string(_i) + R"(
                      children:
                        - {name: Plus, rect: )" +
           rect + R"(, 200]}, components: [{type: Image}, {type: Button}]}
                        - {name: Minus, rect: )" +
           rect + R"(, -200]}, components: [{type: Image}, {type: Button}]}
                        - {name: Text, components: [{type: Text}]}
)";
}

// A lock of as many wheels as the answer has characters, all starting at the initial characters.
std::string LockYaml(const std::string& _type, const std::string& _answer, const std::string& _initial,
                     bool _onReset = true) {
    std::string entries, wheels;
    // Both strings are read byte by byte, so they must be plain ASCII, and _initial needs at least
    // as many characters as _answer.
    for (size_t i = 0; i < _answer.size(); ++i) {
        std::string at = "Stage/Room/Views/View1/Lock/W" + std::to_string(i) + "/";
        entries += std::string(i ? ", " : "") + "{answer: \"" + _answer[i] + "\", initial: \"" + _initial[i] +
                   "\", plusButton: \"" + at + "Plus\", minusButton: \"" + at + "Minus\", text: \"" + at +
                   "Text\"}";
        wheels += Wheel(int(i));
    }
    return R"(
                - name: Lock
                  components:
                    - type: EscGimmickLetter
                      onSolved: "#solved"
                      solvedSE: "Clear"
                      letterType: )" +
           _type + "\n                      onReset: " + (_onReset ? "true" : "false") +
           "\n                      letters: [" + entries + R"(]
                  children:
)" + wheels;
}

class Letter : public GimmickRoom {
  protected:
    EscGimmickLetter* lock() { return At<EscGimmickLetter>("Lock"); }
    // Taps the real button, so the touch block and the button's wiring are part of the check.
    // Tests that call OnClick_Plus or OnClick_Minus directly go past both.
    bool Tap(int _wheel, bool _plus) {
        return tw().Tap("Stage/Room/Views/View1/Lock/W" + std::to_string(_wheel) +
                        (_plus ? "/Plus" : "/Minus"));
    }
    // What the wheels show, as "1234".
    std::string Shows() {
        std::string out;
        for (size_t i = 0; i < lock()->letters.size(); ++i)
            out += At<engine::ui::Text>("Lock/W" + std::to_string(i) + "/Text")->text;
        return out;
    }
    // Showing View2 hides View1 with the lock in it, and showing View1 brings it back, as when the
    // player leaves and returns.
    void Reshow() {
        tw().Get<EscActionView>("Stage/Room/Views/View2")->Execute();
        tw().Get<EscActionView>("Stage/Room/Views/View1")->Execute();
    }
};

TEST_F(Letter, WheelsWrapAtBothEndsWithoutASound) {
    struct Case {
        const char* type;
        const char* initial;
        bool plus;
        const char* shows;
    };
    // In the last two rows, stepping back from "a" (97) gives 96, still above "A" (65), so nothing
    // wraps. One up from "A" (65) is far past "9" (57), so the number wheel goes to "0".
    const Case cases[] = {
        {"Number", "9", true, "0"},
        {"Number", "0", false, "9"},
        {"Number", "4", true, "5"},
        {"Alphabet", "Z", true, "A"},
        {"Alphabet", "A", false, "Z"},
        {"Alphabet", "M", false, "L"},
        // A start outside the range only moves by one, until it passes an end.
        {"Alphabet", "a", false, "`"},
        {"Number", "A", true, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.initial + (c.plus ? " plus" : " minus"));
        // None of the rows ends on "X", so the lock never opens and its clear sound cannot disturb
        // the check that a step is silent.
        Build(LockYaml(c.type, "X", c.initial));
        EXPECT_EQ(Shows(), c.initial);
        ASSERT_TRUE(Tap(0, c.plus));
        EXPECT_EQ(Shows(), c.shows);
        EXPECT_FALSE(lock()->flag);
        if (Debug::IsEnable()) {
            EXPECT_FALSE(tw().HasLine("failed: play se")) << "a step plays no sound";
        }
    }
}

TEST_F(Letter, TheLastWheelIntoPlaceOpensItWithASecondOfBlockedTouchesThenTapsDoNothing) {
    Build(LockYaml("Number", "1234", "0000"));
    ASSERT_TRUE(Tap(0, true));
    ASSERT_TRUE(Tap(1, true));
    ASSERT_TRUE(Tap(1, true));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Tap(2, true));
    // Going backwards, wheel 3 needs six steps to reach 4. It is the last one out of place, so the
    // lock opens on the sixth and not before.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(Tap(3, false)); // 0, 9, 8, ... 4
    EXPECT_EQ(Shows(), "1234");
    double solvedAt = Now();
    // All of this is checked without stepping further: the flag, block, sound and vibration start
    // with the solving tap, and only onSolved waits for the second to end.
    EXPECT_TRUE(lock()->flag);
    EXPECT_TRUE(Blocked());
    EXPECT_TRUE(Running());
    EXPECT_TRUE(Vibrated());
    ExpectPlayed("Clear", 1);
    EXPECT_TRUE(tw().StepUntil([&] { return Action("Solved")->runs > 0; }, 1.2));
    EXPECT_NEAR(Action("Solved")->lastAt - solvedAt, 1.0, 0.05);
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(Running());
    tw().Step();
    EXPECT_EQ(Saved("Lock"), StateValue(true));

    // Were the steps accepted, the wheels would read "2233".
    lock()->OnClick_Plus(0);
    lock()->OnClick_Minus(3);
    EXPECT_EQ(Shows(), "1234");
    EXPECT_EQ(Action("Solved")->runs, 1);
}

TEST_F(Letter, VibrationNeedsTheRoomAndTheOption) {
    struct Case {
        bool roomAllows, option, vibrates;
    };
    for (auto c : {Case{true, false, false}, Case{false, true, false}, Case{true, true, true}}) {
        // One step from "A" to "B" solves it, so a single call per row is enough to ask for the
        // vibration.
        Build(LockYaml("Alphabet", "B", "A"));
        room->gimmickVibrate = c.roomAllows;
        OptionData::SetVibrate(c.option);
        lock()->OnClick_Plus(0);
        EXPECT_TRUE(lock()->flag);
        EXPECT_EQ(Vibrated(), c.vibrates) << c.roomAllows << c.option;
    }
    // Puts the option back on whatever row ran last, for the tests that expect a vibration.
    OptionData::SetVibrate(true);
}

TEST_F(Letter, ShownAgainAnUnsolvedLockStartsOverOnlyWhenAskedAndASolvedOneShowsItsAnswer) {
    for (bool onReset : {true, false}) {
        SCOPED_TRACE(onReset);
        Build(LockYaml("Number", "12", "00", onReset));
        // Only the first of two wheels is in place ("10" against "12"), so the lock is still
        // unsolved when the view changes.
        lock()->OnClick_Plus(0);
        Reshow();
        EXPECT_EQ(Shows(), onReset ? "00" : "10");
    }
    // onReset is on here, yet a solved lock must not go back to "00" when it is shown again.
    Build(LockYaml("Number", "12", "00"));
    lock()->Restore(StateValue(true));
    EXPECT_EQ(Shows(), "12");
    Reshow();
    EXPECT_EQ(Shows(), "12");
}

TEST_F(Letter, ASolveCutOffByLeavingIsUndoneAndJudgedAgainWhenShown) {
    // onReset is off so that the wheel stays at 1 while the view is hidden. With it on, the wheel
    // would return to 0 and there would be nothing to judge on the way back.
    Build(LockYaml("Number", "1", "0", false));
    lock()->OnClick_Plus(0);
    ASSERT_TRUE(lock()->flag);
    tw().StepSeconds(0.5);
    tw().Get<EscActionView>("Stage/Room/Views/View2")->Execute();
    EXPECT_FALSE(lock()->flag) << "onSolved never ran";
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(Running());
    // Three times what was left of the effect, to show that it was cancelled and not merely late.
    tw().StepSeconds(1.5);
    EXPECT_EQ(Action("Solved")->runs, 0);

    tw().Get<EscActionView>("Stage/Room/Views/View1")->Execute();
    // Judging again on show is what keeps the lock from being stuck, showing its answer with no
    // step left to make. The effect then runs in full from its start.
    EXPECT_TRUE(lock()->flag) << "the wheels still show the answer";
    EXPECT_TRUE(tw().StepUntil([&] { return Action("Solved")->runs == 1; }, 1.2));
}

TEST_F(Letter, TheFlagIsSavedAndARunLaterShowsTheAnswer) {
    Build(LockYaml("Alphabet", "OK", "AA"));
    // Twelve steps back from "A" wrap once through "Z" and end on "O"; ten forward on the other
    // wheel end on "K", which completes the answer.
    for (int i = 0; i < 12; ++i)
        lock()->OnClick_Minus(0); // A, Z, Y, ... O
    for (int i = 0; i < 10; ++i)
        lock()->OnClick_Plus(1);
    ASSERT_TRUE(lock()->flag);
    tw().StepSeconds(1.2);
    EXPECT_EQ(Saved("Lock"), StateValue(true)) << "only the flag is saved";

    ASSERT_TRUE(RestartAndResume());
    EXPECT_TRUE(lock()->flag);
    // The wheels start at "AA", and with only the flag in the record this text has to come from
    // the answers in the lock's own entries.
    EXPECT_EQ(Shows(), "OK");
    EXPECT_EQ(Action("Solved")->runs, 0) << "a restore runs nothing";
}

// ---- the free-text lock

struct FreeLock {
    std::string answer = "1234";
    // What the field shows at the start and again after a rejection.
    std::string initial;
    // The field's character limit, which is also the length at which a wrong text is judged while
    // typing. With 0 there is no length to wait for, and a wrong text is rejected at once.
    int limit = 4;
    // Sets both the lock's mode and the event of the field that calls it. The two have to agree,
    // or the lock would be called at moments its mode does not expect.
    bool endEdit = false;
    bool imageValue = false;
};

std::string FreeYaml(const FreeLock& _f) {
    // The paths start at View1, so the object must be built there under the name Free. Its id
    // "free" is what the field's event refers to, and Number exists even when imageValue does not
    // point to it.
    std::string at = "Stage/Room/Views/View1/Free/";
    std::string yaml = R"(
                - name: Free
                  components:
                    - type: EscGimmickLetterFree
                      id: free
                      onSolved: "#solved"
                      solvedSE: "Clear"
                      falseAction: "#miss"
                      answer: ")" +
                       _f.answer + R"("
                      initial: ")" +
                       _f.initial + R"("
                      isOnEndEdit: )" +
                       (_f.endEdit ? "true" : "false") + R"(
                      inputLetter: ")" +
                       at + R"(Field")" +
                       (_f.imageValue ? "\n                      imageValue: \"" + at + "Number\"" : "") + R"(
                  children:
                    - name: Field
                      rect: {sizeDelta: [600, 100]}
                      components:
                        - {type: NullImage}
                        - type: InputField
                          characterLimit: )" +
                       std::to_string(_f.limit) + R"(
                          textComponent: ")" +
                       at + R"(Field/Text"
                          )" +
                       (_f.endEdit ? "onEndEdit" : "onValueChanged") + R"(: ["#free.OnValueChangeInput"]
                      children:
                        - {name: Text, components: [{type: Text}]}
                    - name: Number
                      components: [{type: UIImageValue, maxValue: 9999, images: ["Stage/Room/Views/View1/Free/Number/D0"]}]
                      children:
                        - {name: D0, components: [{type: Image}]}
)";
    return yaml;
}

class Free : public GimmickRoom {
  protected:
    EscGimmickLetterFree* lock() { return At<EscGimmickLetterFree>("Free"); }
    engine::ui::InputField* field() { return At<engine::ui::InputField>("Free/Field"); }
    // Typed as the keyboard does, one committed piece at a time, a frame each.
    void Type(const std::string& _text) {
        field()->Focus();
        field()->InsertText(_text);
        tw().Step();
    }
    // Ends the edit, the moment at which a lock in end-of-edit mode judges the text.
    void Finish() {
        field()->EndEdit();
        tw().Step();
    }
};

TEST_F(Free, ValueChangedModeJudgesAWrongTextOnlyOnceItReachesTheLimit) {
    struct Case {
        std::vector<std::string> typed; // pieces, one after another
        bool rejected, solved;
    };
    // For "1", "2", "3", "5" the first three pieces stay below the limit of 4 and pass without a
    // reaction; the fourth reaches it and differs from "1234", so it is rejected. "99" twice gets
    // there with its second piece.
    const Case cases[] = {
        {{"1"}, false, false},
        {{"1", "2"}, false, false},
        {{"1", "2", "3"}, false, false},
        {{"1", "2", "3", "5"}, true, false},
        {{"12345"}, false, true}, // cut to the limit: 1234 opens it
        {{"1", "2", "3", "4"}, false, true},
        {{"99", "99"}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.typed));
        // Designated initialisers have to keep the order in which FreeLock declares its fields.
        Build(FreeYaml({.initial = ""}));
        for (const auto& piece : c.typed)
            Type(piece);
        EXPECT_EQ(lock()->flag, c.solved);
        EXPECT_EQ(lock()->Rejecting(), c.rejected);
        // Both outcomes block touches, so the flag and Rejecting are needed to tell them apart.
        EXPECT_EQ(Blocked(), c.rejected || c.solved);
        tw().StepSeconds(1.1);
        EXPECT_EQ(Action("Miss")->runs, c.rejected ? 1 : 0);
        EXPECT_EQ(Action("Solved")->runs, c.solved ? 1 : 0);
        if (c.rejected) {
            EXPECT_EQ(field()->text, "") << "the field shows initial again";
        }
        EXPECT_FALSE(Blocked());
    }
}

TEST_F(Free, ARejectionBlocksOneSecondRunsFalseActionOnceAndIsNoRunningGimmick) {
    struct Case {
        int limit;
        std::string initial;
    };
    // With limit 0, or an initial as long as the limit, the reset itself must not be judged again.
    for (const auto& c : {Case{4, ""}, Case{0, ""}, Case{4, "0000"}, Case{0, "0"}}) {
        SCOPED_TRACE(std::to_string(c.limit) + " [" + c.initial + "]");
        Build(FreeYaml({.initial = c.initial, .limit = c.limit}));
        EXPECT_EQ(field()->text, c.initial);
        field()->Focus();
        // Four characters reach the limit of 4, and with limit 0 any wrong text is judged, so one
        // call starts the rejection in all four cases.
        field()->SetText("9999");
        const double at = Now();
        EXPECT_TRUE(lock()->Rejecting());
        EXPECT_TRUE(Blocked());
        EXPECT_FALSE(Running()) << "not reported to the state cache";
        // Typed while the rejection runs: no second one.
        field()->InsertText("8");
        field()->SetText("7777");
        EXPECT_TRUE(tw().StepUntil([&] { return Action("Miss")->runs > 0; }, 1.2));
        EXPECT_NEAR(Action("Miss")->lastAt - at, 1.0, 0.05);
        EXPECT_FALSE(Blocked());
        EXPECT_EQ(field()->text, c.initial);
        // Long enough for two more rejections. Putting back "0000" under a limit of 4 looks just
        // like a full wrong entry, and if it were judged, Miss would run again and the lock would
        // reject itself without end.
        tw().StepSeconds(2.5);
        EXPECT_EQ(Action("Miss")->runs, 1);
        EXPECT_FALSE(Blocked());
        EXPECT_FALSE(lock()->flag);
        EXPECT_NE(Saved("Free"), StateValue(true));
    }
}

TEST_F(Free, EndOfEditModeTurnsAwayEveryFinishedWrongEntryWhateverItsLength) {
    // The limit of 8 leaves every entry whole. With a limit of 4, "1234 " would be cut to "1234"
    // and open the lock. The last entry holds full-width digits, which do not equal the plain
    // ones.
    for (std::string entry : {"", "1", "123", "1235", "1234 ", "１２３４"}) {
        SCOPED_TRACE("[" + entry + "]");
        Build(FreeYaml({.initial = "", .limit = 8, .endEdit = true}));
        Type(entry);
        EXPECT_FALSE(lock()->Rejecting()) << "not before the edit ends";
        Finish();
        EXPECT_TRUE(lock()->Rejecting());
        tw().StepSeconds(1.1);
        EXPECT_EQ(Action("Miss")->runs, 1);
        EXPECT_EQ(field()->text, "");
    }
    // The right text waits for the end of the edit too, so typing it alone does not open the lock.
    Build(FreeYaml({.initial = "", .limit = 8, .endEdit = true}));
    Type("1234");
    EXPECT_FALSE(lock()->flag);
    Finish();
    EXPECT_TRUE(lock()->flag);
}

TEST_F(Free, ACompositionInProgressIsNeverJudged) {
    for (bool endEdit : {false, true}) {
        SCOPED_TRACE(endEdit);
        Build(FreeYaml({.answer = "かぎ", .initial = "", .limit = 2, .endEdit = endEdit}));
        field()->Focus();
        // A composition is text the input method is still converting and has not committed. This
        // one equals the answer, and the next has three characters where the limit is 2, so either
        // would cause a reaction if it were judged.
        field()->SetComposition("かぎ");
        tw().Step();
        EXPECT_FALSE(lock()->flag) << "the answer as a composition is no answer";
        field()->SetComposition("かさね");
        tw().Step();
        EXPECT_FALSE(lock()->Rejecting()) << "nor a wrong one as long as the limit";
        // One character is committed and one still composed, which together look like the answer.
        // Only "か" counts: below the limit it is left alone while typing, but it is wrong once the
        // edit ends.
        field()->InsertText("か");
        field()->SetComposition("ぎ");
        if (endEdit) {
            Finish(); // the composition is dropped, the committed text judged
            EXPECT_TRUE(lock()->Rejecting());
            continue;
        }
        tw().Step();
        EXPECT_FALSE(lock()->Rejecting());
        // Committing the second character completes the answer, and the lock opens in the same
        // call.
        field()->InsertText("ぎ");
        EXPECT_TRUE(lock()->flag);
    }
}

TEST_F(Free, TheComparisonIsExact) {
    // Differences in letter case, a space at either end and full-width letters each make a wrong
    // answer. With limit 0 each is judged as soon as it is set.
    for (std::string entry : {"Kagi", "kagi ", " kagi", "KAGI", "ｋａｇｉ"}) {
        SCOPED_TRACE(entry);
        Build(FreeYaml({.answer = "kagi", .initial = "", .limit = 0}));
        field()->SetText(entry);
        EXPECT_FALSE(lock()->flag);
        EXPECT_TRUE(lock()->Rejecting());
    }
    Build(FreeYaml({.answer = "カギ", .initial = "", .limit = 0}));
    field()->SetText("かぎ");
    EXPECT_FALSE(lock()->flag) << "no kana folding";
}

TEST_F(Free, ANumberPictureShowsWhatReadsAsANumberAndHidesOtherwise) {
    struct Case {
        const char* typed;
        bool shown;
        int value;
    };
    // The picture holds 0 to 9999, so -7 shows as 0 and 2147483647, the largest 32-bit int, as
    // 9999. One more no longer fits an int and hides the picture, as do a leading space and
    // trailing letters.
    const Case cases[] = {
        {"42", true, 42}, {"-7", true, 0}, // the picture clamps to its own range
        {"+8", true, 8},  {"007", true, 7},  {"4a", false, 0},         {"かぎ", false, 0},
        {"", false, 0},   {" 42", false, 0}, {"2147483648", false, 0}, {"2147483647", true, 9999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // No entry reaches 12 characters or matches the answer, so nothing is rejected and the
        // field keeps its text while the picture is checked.
        Build(FreeYaml({.answer = "zzzzzzzzzzzz", .initial = "", .limit = 12, .imageValue = true}));
        field()->SetText(c.typed);
        auto* number = At<UIImageValue>("Free/Number");
        EXPECT_EQ(number->Object()->ActiveSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(number->value(), c.value);
        }
    }
}

TEST_F(Free, ARejectionCutOffByLeavingReleasesTheBlockAndResetsTheField) {
    Build(FreeYaml({.initial = "", .limit = 4}));
    field()->SetText("9999");
    ASSERT_TRUE(Blocked());
    tw().StepSeconds(0.5);
    // Leaving halfway has to clean up at once: block off, rejection over and field reset.
    // Otherwise the wrong text or the block would still be there when the player returns.
    tw().Get<EscActionView>("Stage/Room/Views/View2")->Execute();
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(lock()->Rejecting());
    EXPECT_EQ(field()->text, "");
    // Runs past the moment at which falseAction would have been due.
    tw().StepSeconds(1.0);
    EXPECT_EQ(Action("Miss")->runs, 0) << "the player had gone";
    tw().Get<EscActionView>("Stage/Room/Views/View1")->Execute();
    field()->SetText("1234");
    EXPECT_TRUE(lock()->flag);
}

TEST_F(Free, ASolvedLockRestoredInANewRunShowsItsAnswerAndIgnoresInput) {
    // The initial text differs from the answer, so "1234" in the field after the restart can only
    // come from the restored flag.
    Build(FreeYaml({.initial = "0000"}));
    field()->SetText("1234");
    ASSERT_TRUE(lock()->flag);
    EXPECT_TRUE(tw().StepUntil([&] { return Action("Solved")->runs == 1; }, 1.2));
    tw().Step();
    EXPECT_EQ(Saved("Free"), StateValue(true));

    ASSERT_TRUE(RestartAndResume());
    EXPECT_TRUE(lock()->flag);
    EXPECT_EQ(field()->text, "1234");
    field()->Focus();
    // On an unsolved lock this edit would make "1239", a full wrong entry, and start a rejection;
    // the wait below is long enough for its falseAction to show.
    field()->Backspace();
    field()->InsertText("9");
    tw().StepSeconds(1.5);
    EXPECT_EQ(Action("Miss")->runs, 0);
    EXPECT_FALSE(Blocked());
}

} // namespace
