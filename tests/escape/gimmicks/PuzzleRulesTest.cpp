/*
 * Feeds small room files to the content checker and compares what it reports, message by message,
 * for swap puzzles, letter locks, hints and a room's hint button. Each test lists cases as YAML
 * with the message parts it expects; the fixture appends that YAML to a fixed set of buttons,
 * pictures and fields, writes the file, checks it and matches the results by position. Cases that
 * expect nothing count as much as the faulty ones, since they show that sound content draws no
 * message. The game's types have to be registered before a check, which the fixture does ahead of
 * every test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Content.h"
#include "engine/platform/TempDir.h"
#include "game/GameTypes.h"
#include "support/ShellStage.h"

namespace {

struct Case {
    const char* what;
    // Joined to the file as it stands, so its indentation must fit the list it lands in: four
    // spaces for ExpectEach, none for the hint button rooms, which are indented later.
    const char* yaml;
    std::vector<const char*> said; // a part of each message, in order
};

// What the checker says of one object written into a small room file (nothing said: empty).
class PuzzleRules : public ::testing::Test {
  protected:
    void SetUp() override { game::RegisterGameTypes(content); }
    std::vector<std::string> Check(const std::string& _children) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before content.Check reads it. Opening it truncates, so nothing of an earlier
        // case remains. The fixed YAML stops inside the children list, which lets _children add
        // further entries.
        std::ofstream(dir.path() + "/Mine.yaml") << R"(object:
  name: Room
  children:
    - {name: B0, components: [{type: Button}]}
    - {name: B1, components: [{type: Button}]}
    - {name: P0}
    - {name: P1}
    - {name: P2}
    - name: Field
      components: [{type: InputField, characterLimit: 4}]
    - name: FreeField
      components: [{type: InputField}]
)" + _children;
        std::vector<std::string> out;
        for (auto& e : content.Check(dir.path() + "/Mine.yaml"))
            out.push_back(e.message);
        return out;
    }
    // Each case's file is checked; each message holds the case's next part.
    template <size_t N> void ExpectEach(const Case (&_cases)[N]) {
        for (const auto& c : _cases) {
            SCOPED_TRACE(c.what);
            // A failed ASSERT inside Expect returns from Expect alone, so the remaining cases
            // still run.
            Expect(c.yaml, c.said);
        }
    }
    void Expect(const std::string& _children, const std::vector<const char*>& _said) {
        auto got = Check(_children);
        // Comparing the counts first keeps the loop below from reading past _said and makes an
        // unexpected extra message a failure. When no part is expected, any message fails here and
        // is printed.
        ASSERT_EQ(got.size(), _said.size()) << ::testing::PrintToString(got);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NE(got[i].find(_said[i]), std::string::npos) << got[i];
    }
    test::TempDir dir;
    engine::Content content{ESCAPE_DEFAULT_CONTENT};
};

TEST_F(PuzzleRules, SwapSlotsNeedButtonsPicturesForTheirPiecesAndAnswersThatRearrangeTheStart) {
    // The slots have two pictures each, so a piece is 0 or 1 and an initial of 2 is out of range.
    // In the last case each slot is sound by itself, but the answers 0, 1 can't be made from the
    // pieces 1, 1 by swapping, so just that one message is due.
    const Case cases[] = {
        {"sound",
         R"(
    - name: Swap
      components:
        - type: EscGimmickSwap
          items:
            - {answer: 0, initial: 1, button: "B0", images: ["P0", "P1"]}
            - {answer: 1, initial: 0, button: "B1", images: ["P0", "P1"]}
)",
         {}},
        {"faults",
         R"(
    - name: Swap
      components:
        - type: EscGimmickSwap
          items:
            - {answer: 0, initial: 2, button: "B0", images: ["P0", "P1"]}
            - {answer: 1, initial: 0, images: ["P0", "P1"]}
)",
         {"items[0].initial 2 has no picture: the slot has 2 images", "items[1] has no button",
          "the answers are not the initial pieces rearranged"}},
        {"a piece twice",
         R"(
    - name: Swap
      components:
        - type: EscGimmickSwap
          items:
            - {answer: 0, initial: 1, button: "B0", images: ["P0", "P1"]}
            - {answer: 1, initial: 1, button: "B1", images: ["P0", "P1"]}
)",
         {"not the initial pieces rearranged"}},
    };
    ExpectEach(cases);
}

TEST_F(PuzzleRules, WheelsTakeOneCharacterOfTheirTypeAndAFreeTextAnswerMustFitItsField) {
    // A lock without a letterType turns through digits. Of the four values in "wrong characters"
    // the initial "0" is good, which leaves three messages: a letter, two characters and none at
    // all. Lengths count UTF-16 units: the kana answer in "fits" is longer than 4 in UTF-8 bytes,
    // yet within the field's limit of 4.
    const Case cases[] = {
        {"digits",
         R"(
    - name: Lock
      components: [{type: EscGimmickLetter, letters: [{answer: "7", initial: "0"}, {answer: "9", initial: "9"}]}]
)",
         {}},
        {"capitals",
         R"(
    - name: Lock
      components: [{type: EscGimmickLetter, letterType: Alphabet, letters: [{answer: "Q", initial: "A"}]}]
)",
         {}},
        {"wrong characters",
         R"(
    - name: Lock
      components: [{type: EscGimmickLetter, letters: [{answer: "A", initial: "0"}, {answer: "12", initial: ""}]}]
)",
         {"letters[0].answer [A] is not one character the wheel turns through (a digit 0 to 9)",
          "letters[1].answer [12]", "letters[1].initial []"}},
        {"lower case",
         R"(
    - name: Lock
      components: [{type: EscGimmickLetter, letterType: Alphabet, letters: [{answer: "q", initial: "A"}]}]
)",
         {"(a capital A to Z)"}},
        {"fits",
         R"(
    - name: Free
      components: [{type: EscGimmickLetterFree, answer: "かぎ", inputLetter: "Field"}]
)",
         {}},
        {"no limit",
         R"(
    - name: Free
      components: [{type: EscGimmickLetterFree, answer: "ながいながいこたえ", inputLetter: "FreeField"}]
)",
         {}},
        {"too long",
         R"(
    - name: Free
      components: [{type: EscGimmickLetterFree, answer: "12345", inputLetter: "Field"}]
)",
         {"the answer is 5 characters (UTF-16 units), longer than the field takes (characterLimit 4)"}},
        {"empty, no field",
         R"(
    - name: Free
      components: [{type: EscGimmickLetterFree}]
)",
         {"an empty answer opens the lock", "the lock needs the input field"}},
    };
    ExpectEach(cases);
}

TEST_F(PuzzleRules, HintsThatNeverShowAndAHintButtonThatOpensNothingAreReported) {
    // In "shown" the hint Last writes both lists out as empty and passes, while in "done from the
    // start" hint A leaves both out and is reported. The same goes for a hint that waits on a
    // plain EscAction, whereas one that waits on an EscActionOnce is accepted.
    const Case cases[] = {
        {"shown",
         R"(
    - name: G
      components: [{type: EscGimmick, id: g}]
    - name: Once
      components: [{type: EscActionOnce, id: once}]
    - {name: A, components: [{type: EscHint, gimmicks: ["#g"]}]}
    - {name: B, components: [{type: EscHint, gimmicks: [], actions: ["#once"]}]}
    - {name: Last, components: [{type: EscHint, gimmicks: [], actions: []}]}
)",
         {}},
        {"done from the start",
         R"(
    - name: Plain
      components: [{type: EscAction, id: plain}]
    - {name: A, components: [{type: EscHint, message: "a"}]}
    - {name: B, components: [{type: EscHint, actions: ["#plain"]}]}
)",
         {"this hint counts as done from the start", "this hint counts as done from the start"}},
        {"levelled",
         R"(
    - name: G
      components: [{type: EscGimmick, id: g}]
    - name: Dialog
      components: [{type: EscHintAdDialog, hintsRoot: "Dialog/Hints"}]
      children:
        - name: Hints
          children:
            - {name: A, components: [{type: EscHintAd, gimmicks: ["#g"], messages: ["a"]}]}
            - {name: B, components: [{type: EscHint, gimmicks: ["#g"]}]}
)",
         {"a plain EscHint below a levelled dialog's hints is never shown"}},
        {"no hints root",
         R"(
    - name: Dialog
      components: [{type: EscHintAdDialog}]
)",
         {"the dialog needs the object its hints are below"}},
    };
    ExpectEach(cases);
    // A room's hint button: wired by the shell, put away, or left unwired (the room's other children).
    const Case rooms[] = {
        {"wired",
         R"(- {name: Hint, components: [{type: Button, id: hint, onClick: ["#d.Open"]}]}
- {name: D, components: [{type: EscHintDialog, id: d}]}
)",
         {}},
        {"put away",
         R"(- name: UI
  active: false
  children:
    - {name: Hint, components: [{type: Button, id: hint}]}
)",
         {}},
        {"unwired",
         R"(- {name: D, components: [{type: EscHintDialog, id: d}]}
- {name: Hint, components: [{type: Button, id: hint, onClick: ["#d.Close"]}]}
)",
         {"the hint button opens nothing"}},
    };
    // These cases need a room around them, so they don't go through ExpectEach. The unwired button
    // does have an onClick, but it calls Close and not Open, so having some handler is not enough.
    // A button below an inactive parent may stay without one.
    for (const auto& c : rooms) {
        SCOPED_TRACE(c.what);
        // The case's YAML becomes further children of Room2, beside V; eight spaces bring it to
        // V's column.
        Expect(R"(
    - name: Room2
      components: [{type: EscSystem, onStartView: "#v", hintButton: "#hint"}]
      children:
        - {name: V, components: [{type: EscActionView, id: v}]}
)" + test::Indented(c.yaml, 8),
               c.said);
    }
}

} // namespace
