/*
 * Builds small rooms from YAML text and works dial switches and button sequences in them by screen
 * taps, direct calls and restores. The string helpers write the YAML, so a test states only what
 * it varies, and it must call Build before it asks for a component. Both puzzles follow one path:
 * the completing press sets the flag and blocks touches at once, and onSolved runs when the effect
 * ends, after 0.5 s for the switch and 1 s for the signal. Tests therefore check the flag right
 * away and step the clock for the rest.
 */
#include <gtest/gtest.h>

#include "escape/gimmicks/EscSwitchGimmicks.h"
#include "escape/gimmicks/GimmickRoom.h"

using namespace game;
using gimmicktest::GimmickRoom;

namespace {

// A dial with four position pictures and its two buttons, at a given place on the screen.
std::string Dial(const std::string& _name, int _x) {
    // The number goes into the positions of both buttons. DialsYaml passes -300, 0 and 300, and
    // with buttons 100 wide no two overlap, so a tap hits one dial only.
    std::string x = std::to_string(_x);
    // The leading spaces are part of the YAML: they must stay deeper than the children key in
    // DialsYaml, or the dial lands elsewhere in the tree.
    return "                    - name: " + _name + R"(
                      children:
                        - {name: Plus, rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], anchoredPosition: [)" +
           x + R"(, 200], sizeDelta: [100, 100]}, components: [{type: Image}, {type: Button}]}
                        - {name: Minus, rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], anchoredPosition: [)" +
           x + R"(, -200], sizeDelta: [100, 100]}, components: [{type: Image}, {type: Button}]}
                        - {name: P0}
                        - {name: P1}
                        - {name: P2}
                        - {name: P3}
)";
}

// Writes one entry of the switches list. The paths must match the node names that Dial writes, and
// the pictures must stay in order, since position n goes with picture Pn.
std::string DialEntry(const std::string& _name, int _answer, int _initial) {
    std::string at = "Stage/Room/Views/View1/Dials/" + _name + "/";
    return "{answer: " + std::to_string(_answer) + ", initial: " + std::to_string(_initial) + ", button: \"" +
           at + "Plus\", buttonR: \"" + at + "Minus\", images: [\"" + at + "P0\", \"" + at + "P1\", \"" + at +
           "P2\", \"" + at + "P3\"]}";
}

// Three dials with the answers 1, 0, 2, all starting at 0, and a dial without pictures.
std::string DialsYaml(const std::string& _type, bool _onReset) {
    // The order A, B, C gives the dials the indices 0, 1 and 2 that the tests use. B already
    // stands on its answer, so one plus on A and two on C solve the switch.
    return R"(
                - name: Dials
                  components:
                    - type: EscGimmickSwitch
                      onSolved: "#solved"
                      solvedSE: "Clear"
                      switchSE: "Click"
                      switchType: )" +
           _type + "\n                      onReset: " + (_onReset ? "true" : "false") +
           "\n                      switches: [" + DialEntry("A", 1, 0) + ", " + DialEntry("B", 0, 0) + ", " +
           DialEntry("C", 2, 0) + R"(]
                  children:
)" + Dial("A", -300) +
           Dial("B", 0) + Dial("C", 300);
}

class Switch : public GimmickRoom {
  protected:
    EscGimmickSwitch* dials() { return At<EscGimmickSwitch>("Dials"); }
    // Goes through the button on the screen, so the button and buttonR wiring is tested too;
    // calling OnClick_Plus directly skips it.
    bool Tap(const std::string& _button) { return tw().Tap("Stage/Room/Views/View1/Dials/" + _button); }
    // Which of a dial's four pictures are shown, as "1010".
    std::string Pictures(const std::string& _dial) {
        std::string out;
        for (int j = 0; j < 4; ++j)
            out += Shown("Dials/" + _dial + "/P" + std::to_string(j)) ? '1' : '0';
        return out;
    }
    int Position(int _dial) { return dials()->switches[size_t(_dial)].variable; }
};

TEST_F(Switch, DialsWrapRoundAndShowTheirPositionsByType) {
    struct Case {
        const char* type;
        std::vector<int> steps; // +1 plus, -1 minus on dial C, from 0
        int position;
        const char* pictures;
    };
    // A Toggle shows just the picture of its position, an Indicator that picture and all before
    // it. Two minus steps go 0, 3, 2, which an Indicator shows as 1110.
    const Case cases[] = {
        {"Toggle", {-1}, 3, "0001"},     // minus from 0 wraps to the last position
        {"Toggle", {-1, +1}, 0, "1000"}, // plus from the last wraps to 0
        {"Toggle", {+1}, 1, "0100"},        {"Indicator", {+1}, 1, "1100"},
        {"Indicator", {-1, -1}, 2, "1110"}, // a gauge filled up to its position
        {"Indicator", {-1}, 3, "1111"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " to " + std::to_string(c.position));
        // A new room for each case puts dial C back at 0, where the steps are counted from.
        Build(DialsYaml(c.type, true));
        for (int s : c.steps)
            ASSERT_TRUE(Tap(s > 0 ? "C/Plus" : "C/Minus"));
        EXPECT_EQ(Position(2), c.position);
        EXPECT_EQ(Pictures("C"), c.pictures);
        // Dial A still stands at 0 and needs 1, so nothing is solved even in the case that leaves
        // C on its answer 2.
        EXPECT_FALSE(dials()->flag);
    }
}

TEST_F(Switch, TheLastDialIntoPlaceSolvesItAtOnceWithHalfASecondOfBlockedTouches) {
    Build(DialsYaml("Toggle", true));
    ASSERT_TRUE(Tap("A/Plus"));
    // C is now at 1, one short of its answer, so neither the flag nor the touch block may be set
    // yet.
    ASSERT_TRUE(Tap("C/Plus"));
    EXPECT_FALSE(dials()->flag);
    EXPECT_FALSE(Blocked());
    ASSERT_TRUE(Tap("C/Plus"));
    double solvedAt = Now();
    EXPECT_TRUE(dials()->flag);
    EXPECT_TRUE(Blocked());
    EXPECT_TRUE(Running());
    EXPECT_TRUE(Vibrated());
    ExpectPlayed("Click", 3);
    ExpectPlayed("Clear", 1);
    // The flag is set with the tap, but the action must wait for the effect, so the world is
    // stepped until it has run.
    EXPECT_TRUE(tw().StepUntil([&] { return Action("Solved")->runs > 0; }, 1));
    EXPECT_NEAR(Action("Solved")->lastAt - solvedAt, 0.5, 0.05);
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(Running());
    tw().Step();
    EXPECT_EQ(Saved("Dials"), StateValue(true));

    // Solved dials stay put.
    dials()->OnClick_Plus(0);
    // If a solved switch still moved, dial 0 would now go from 1 to 2 and dial 2 from 2 to 1, with
    // two more clicks heard.
    dials()->OnClick_Minus(2);
    EXPECT_EQ(Position(0), 1);
    EXPECT_EQ(Position(2), 2);
    EXPECT_EQ(Action("Solved")->runs, 1);
    ExpectPlayed("Click", 3);
}

TEST_F(Switch, ComingBackToTheViewResetsAnUnsolvedSwitchOnlyWhenAsked) {
    for (bool onReset : {true, false}) {
        SCOPED_TRACE(onReset);
        Build(DialsYaml("Toggle", onReset));
        // Moves dial B off its start, from 0 to 1, so that a reset can be told from no reset.
        dials()->OnClick_Plus(1);
        room->leftView = {};
        // Opening the second view and then the first again makes the switch's view come back,
        // which is when onReset counts.
        tw().Get<EscActionView>("Stage/Room/Views/View2")->Execute();
        tw().Get<EscActionView>("Stage/Room/Views/View1")->Execute();
        EXPECT_EQ(Position(1), onReset ? 0 : 1);
        EXPECT_EQ(Pictures("B"), onReset ? "1000" : "0100");
    }
}

TEST_F(Switch, ARestoreShowsTheAnswerOrTheStart) {
    Build(DialsYaml("Toggle", true));
    dials()->Restore(StateValue(true));
    // Four digits for each dial: 0100, 1000 and 0010 are the answers 1, 0 and 2.
    EXPECT_EQ(Pictures("A") + Pictures("B") + Pictures("C"), "010010000010");
    dials()->Restore(StateValue(false));
    EXPECT_EQ(Pictures("A") + Pictures("B") + Pictures("C"), "100010001000");
    EXPECT_EQ(Action("Solved")->runs, 0) << "a restore runs nothing";
}

TEST_F(Switch, ADialWithoutPicturesSitsAtZeroOrMinusOne) {
    Build(R"(
                - name: Bare
                  components:
                    - {type: EscGimmickSwitch, switches: [{answer: 1, initial: 0}]}
)");
    // The results fit wrapping by the number of pictures: with none, plus falls back to 0 and
    // minus goes to the last position, 0 - 1 = -1. The answer 1 is not reached by either.
    auto* bare = At<EscGimmickSwitch>("Bare");
    bare->OnClick_Plus(0);
    EXPECT_EQ(bare->switches[0].variable, 0);
    bare->OnClick_Minus(0);
    EXPECT_EQ(bare->switches[0].variable, -1);
    bare->OnClick_Plus(5); // no such dial
    EXPECT_FALSE(bare->flag);
}

// Three buttons on the panel (always shown); the answer and the view condition vary.
std::string SignalYaml(const std::string& _answer, const std::string& _extra = "") {
    // The answer is quoted in the YAML so that it stays text. Text in _extra joins the component's
    // fields, so it must begin with a line break and carry the same indentation as they do.
    std::string at = "Stage/Room/Panel/Signal/";
    return R"(
            - name: Signal
              components:
                - type: EscGimmickSignal
                  answer: ")" +
           _answer + R"("
                  onSolved: "#solved"
                  signalSE: "Pi"
                  itemClose: true)" +
           _extra + R"(
                  signals: [{button: ")" +
           at + R"(B0"}, {button: ")" + at + R"(B1"}, {button: ")" + at + R"(B2"}]
              children:
                - {name: B0, rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], anchoredPosition: [-200, 0], sizeDelta: [100, 100]}, components: [{type: Image}, {type: Button}]}
                - {name: B1, rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], anchoredPosition: [0, 0], sizeDelta: [100, 100]}, components: [{type: Image}, {type: Button}]}
                - {name: B2, rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], anchoredPosition: [200, 0], sizeDelta: [100, 100]}, components: [{type: Image}, {type: Button}]}
)";
}

class Signal : public GimmickRoom {
  protected:
    // The signal sits on the panel, not in a view, so changing views does not hide it or clear its
    // presses.
    EscGimmickSignal* signal() { return OnPanel<EscGimmickSignal>("Signal"); }
    // Each character names a button: "102" taps B1, B0, B2. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    void Press(const std::string& _buttons) {
        for (char c : _buttons)
            ASSERT_TRUE(tw().Tap(std::string("Stage/Room/Panel/Signal/B") + c));
    }
    // Hiding and showing the signal empties its list of presses, which gives a test a fresh start
    // in the same room.
    void Reshow() {
        tw().Find("Stage/Room/Panel/Signal")->SetActive(false);
        tw().Find("Stage/Room/Panel/Signal")->SetActive(true);
    }
};

TEST_F(Signal, OnlyAMatchingBeginningSolvesItUntilTheGimmickIsShownAgain) {
    Build("                - {name: Nothing}", SignalYaml("102"));
    // The answer 102 is contained in these presses but does not begin them, so it does not count.
    Press("2102");
    EXPECT_FALSE(signal()->flag);
    Press("102");
    EXPECT_FALSE(signal()->flag) << "a wrong first press spoils the sequence";
    // With no missAction set, the list keeps growing past the answer's length.
    EXPECT_EQ(signal()->Presses(), (std::vector<int>{2, 1, 0, 2, 1, 0, 2}));

    Reshow();
    EXPECT_TRUE(signal()->Presses().empty());
    Item("Key")->OnClick();
    Press("10");
    EXPECT_FALSE(signal()->flag);
    // The last press is made inside the key's close-up, which covers the room.
    Item("Key")->OnClick();
    ASSERT_TRUE(room->itemDialog->isOpen());
    // Called directly, because a tap could not reach the button under the close-up.
    signal()->OnClick(2);
    double solvedAt = Now();
    EXPECT_TRUE(signal()->flag);
    EXPECT_TRUE(Blocked());
    EXPECT_TRUE(Vibrated());
    // Just short of the one-second effect, the close-up must still be open; itemClose shuts it
    // only at the end.
    tw().StepSeconds(0.9);
    EXPECT_TRUE(room->itemDialog->isOpen());
    EXPECT_TRUE(tw().StepUntil([&] { return Action("Solved")->runs > 0; }, 0.3));
    EXPECT_NEAR(Action("Solved")->lastAt - solvedAt, 1.0, 0.05);
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(Running());
    EXPECT_FALSE(room->itemDialog->isOpen()) << "closed after the effect";
    tw().Step();
    EXPECT_EQ(Saved("Signal", "/Panel/"), StateValue(true));

    signal()->OnClick(0);
    EXPECT_EQ(signal()->Presses(), (std::vector<int>{1, 0, 2})) << "presses are ignored once solved";
    // 4 + 3 + 2 + 1 presses sounded before it was solved; the one after that is silent.
    ExpectPlayed("Pi", 10);
}

TEST_F(Signal, AWrongSequenceAsLongAsTheAnswerIsToldAndStartsOverAndMarksShowEachPress) {
    // The marks are appended after the text of SignalYaml, which ends inside the signal's
    // children, so they become children too.
    Build("                - {name: Nothing}", SignalYaml("102", R"(
                  missAction: "#miss"
                  pressMarks: ["Stage/Room/Panel/Signal/M0", "Stage/Room/Panel/Signal/M1", "Stage/Room/Panel/Signal/M3"])") +
                                                   R"(                - {name: M0, active: false}
                - {name: M1, active: false}
                - {name: M3, active: false}
)");
    auto shown = [&] {
        std::string out;
        for (const char* m : {"M0", "M1", "M3"})
            out += tw().Find(std::string("Stage/Room/Panel/Signal/") + m)->ActiveSelf() ? '1' : '0';
        return out;
    };
    // Marks count presses and do not name buttons: pressing button 2 first lights the first mark.
    Press("2");
    EXPECT_EQ(shown(), "100");
    Press("1");
    EXPECT_EQ(shown(), "110");
    EXPECT_EQ(Action("Miss")->runs, 0) << "not told before as many presses as the answer has";
    // The third press reaches the answer's length with 2, 1, 0 instead of 1, 0, 2, so the miss
    // action runs and the list and marks are cleared.
    Press("0");
    EXPECT_EQ(Action("Miss")->runs, 1);
    EXPECT_TRUE(signal()->Presses().empty()) << "told it was wrong, the player starts over";
    EXPECT_EQ(shown(), "000");
    Press("102");
    EXPECT_TRUE(signal()->flag);
    EXPECT_EQ(shown(), "111") << "every mark once solved";
    EXPECT_EQ(Action("Miss")->runs, 1);

    // Restored solved in a new room, the marks show it.
    Build("                - {name: Nothing}", SignalYaml("102", R"(
                  pressMarks: ["Stage/Room/Panel/Signal/M0"])") +
                                                   "                - {name: M0, active: false}\n");
    // No button is pressed in this room, so the mark can come only from the restored flag.
    signal()->Restore(StateValue(true));
    EXPECT_TRUE(tw().Find("Stage/Room/Panel/Signal/M0")->ActiveSelf());
}

TEST_F(Signal, AnEmptyAnswerIsSolvedByTheFirstPress) {
    Build("                - {name: Nothing}", SignalYaml(""));
    signal()->OnClick(2);
    EXPECT_TRUE(signal()->flag);
}

TEST_F(Signal, TheViewConditionMustHoldWhenTheSequenceMatches) {
    Build("                - {name: Nothing}", SignalYaml("01", R"(
                  conditionView: ["#view2"])"));
    Press("01");
    EXPECT_FALSE(signal()->flag) << "the first view is shown";
    // The refused presses 0, 1 are still in the list and would spoil the next try, so they are
    // cleared first.
    Reshow();
    tw().Get<EscActionView>("Stage/Room/Views/View2")->Execute();
    Press("0");
    EXPECT_FALSE(signal()->flag);
    Press("1");
    EXPECT_TRUE(signal()->flag);
}

TEST_F(Signal, TheFlagIsItsWholeSavedState) {
    Build("                - {name: Nothing}", SignalYaml("0"));
    EXPECT_EQ(signal()->GetState(), StateValue(false));
    signal()->Restore(StateValue(true));
    // The restored flag alone must stop this press from being recorded, though it matches the
    // answer.
    signal()->OnClick(0);
    EXPECT_TRUE(signal()->Presses().empty());
    EXPECT_EQ(Action("Solved")->runs, 0);
}

} // namespace
