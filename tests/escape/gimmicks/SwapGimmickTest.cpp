/*
 * Plays the swap puzzle in a built room by tapping its slots, and checks the pictures on screen,
 * the marks, the sounds and the saved flag. The helpers write the puzzle's YAML, and the fixture
 * reads the result back from the objects shown. Two taps on different slots start a glide of 0.3
 * seconds; the pieces trade places when it ends, and only then is the answer judged. The tests
 * follow that path to its end, cut it off by leaving the view, and restart after a solve.
 */
#include <gtest/gtest.h>

#include "engine/ui/UiSystem.h"
#include "escape/gimmicks/EscSwapGimmick.h"
#include "escape/gimmicks/GimmickRoom.h"

using namespace game;
using gimmicktest::GimmickRoom;

namespace {

// Slot i: a button 300 px apart from the next, with a picture per piece, a mark and its animations.
std::string Slot(int _i, int _pieces) {
    std::string x = std::to_string(-300 + 300 * _i);
    // The indentation is part of the data: a slot is an entry in the children list that SwapYaml
    // opens last. Pictures and mark stretch over the whole slot and have raycastTarget off, so
    // that the tap is left to the button beneath.
    std::string out = "                    - name: S" + std::to_string(_i) + R"(
                      rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], sizeDelta: [150, 150], anchoredPosition: [)" +
                      x + R"(, 0]}
                      components:
                        - {type: Image}
                        - {type: Button}
                        - type: Animator
                          states:
                            - {name: SwapSelected, length: 0.6, loop: true, curves: [{path: Mark, property: scale, keys: [[0, 1], [0.3, 1.2], [0.6, 1]]}]}
                            - {name: SwapStop, length: 0, curves: [{path: Mark, property: scale, keys: [[0, 1]]}]}
                      children:
                        - {name: Mark, active: false, rect: stretch, components: [{type: Image, raycastTarget: false}]}
)";
    // Appended after Mark at the same depth, so the pictures are its siblings in the slot's
    // children list.
    for (int p = 0; p < _pieces; ++p)
        out += "                        - {name: P" + std::to_string(p) +
               ", rect: stretch, components: [{type: Image, raycastTarget: false}]}\n";
    return out;
}

std::string Entry(int _i, int _answer, int _initial, int _pieces) {
    // Full paths from the stage, which must agree with the names Slot gives. Entry(0, 0, 1, 3)
    // yields answer 0, initial 1 and the images S0/P0 to S0/P2, so an image's index is its piece
    // number.
    std::string at = "Stage/Room/Views/View1/Swap/S" + std::to_string(_i) + "/";
    std::string images;
    for (int p = 0; p < _pieces; ++p)
        images += std::string(p ? ", " : "") + "\"" + at + "P" + std::to_string(p) + "\"";
    return "{answer: " + std::to_string(_answer) + ", initial: " + std::to_string(_initial) + ", button: \"" +
           at + "\", images: [" + images + "], selectImage: \"" + at + "Mark\", selectAnim: \"" + at + "\"}";
}

// Three slots with the answer 0, 1, 2 starting as 1, 2, 0.
std::string SwapYaml(bool _onReset = true, const std::vector<int>& _initial = {1, 2, 0}) {
    std::string entries, slots;
    for (int i = 0; i < 3; ++i) {
        // The slot number doubles as its answer, so a solved puzzle reads "012". _initial needs at
        // least three entries, as it is indexed without a check.
        entries += std::string(i ? ", " : "") + Entry(i, i, _initial[size_t(i)], 3);
        slots += Slot(i, 3);
    }
    return R"(
                - name: Swap
                  components:
                    - type: EscGimmickSwap
                      onSolved: "#solved"
                      solvedSE: "Clear"
                      swapSE: "Swap"
                      onReset: )" +
           std::string(_onReset ? "true" : "false") + "\n                      items: [" + entries + R"(]
                  children:
)" + slots;
}

class Swap : public GimmickRoom {
  protected:
    // Looked up on each call, because a test may build the room again or restart it.
    EscGimmickSwap* swap() { return At<EscGimmickSwap>("Swap"); }
    bool Tap(int _slot) { return tw().Tap("Stage/Room/Views/View1/Swap/S" + std::to_string(_slot)); }
    // The pieces the slots show, as "120" ('-' for none, '*' for more than one).
    std::string Pieces() {
        std::string out;
        for (int i = 0; i < 3; ++i) {
            char c = '-';
            // Reads the visible pictures and not the puzzle's own state, so a wrong display is
            // caught. The first picture found replaces '-'; a second turns the character into '*',
            // and it stays so.
            for (int p = 0; p < 3; ++p)
                if (Shown("Swap/S" + std::to_string(i) + "/P" + std::to_string(p)))
                    c = c == '-' ? char('0' + p) : '*';
            out += c;
        }
        return out;
    }
    bool Marked(int _slot) { return Shown("Swap/S" + std::to_string(_slot) + "/Mark"); }
    std::string Anim(int _slot) {
        return At<engine::ui::Animator>("Swap/S" + std::to_string(_slot))->CurrentState();
    }
    bool ButtonsOn() {
        for (int i = 0; i < 3; ++i)
            if (!At<engine::ui::Button>("Swap/S" + std::to_string(i))->interactable) return false;
        return true;
    }
    // Every picture stands at its authored place.
    bool PicturesInPlace() {
        for (int i = 0; i < 3; ++i)
            for (int p = 0; p < 3; ++p) {
                // Hidden pictures are checked too: one left displaced would show up in the wrong
                // place when its piece returns to that slot.
                auto* o = Obj("Swap/S" + std::to_string(i) + "/P" + std::to_string(p));
                if (o->Rect()->anchoredPosition != engine::Vec2(0, 0)) return false;
            }
        return true;
    }
    // World coordinates, since the two gliding pictures have different parents and their anchored
    // positions can't be compared.
    float X(const std::string& _path) { return engine::ui::WorldPosition(Obj(_path)).x; }
    void Leave() { tw().Get<EscActionView>("Stage/Room/Views/View2")->Execute(); }
    void Return() { tw().Get<EscActionView>("Stage/Room/Views/View1")->Execute(); }
};

TEST_F(Swap, TheSameSlotTwicePutsThePieceDownWithoutASwap) {
    Build(SwapYaml());
    EXPECT_EQ(Pieces(), "120");
    EXPECT_EQ(Anim(0), "SwapStop");
    // The first tap only picks the slot up: it becomes FromIndex, and its mark and animation start
    // while the other slots stay still.
    ASSERT_TRUE(Tap(0));
    EXPECT_EQ(swap()->FromIndex(), 0);
    EXPECT_TRUE(Marked(0));
    EXPECT_EQ(Anim(0), "SwapSelected");
    EXPECT_EQ(Anim(1), "SwapStop");
    ASSERT_TRUE(Tap(0));
    EXPECT_EQ(swap()->FromIndex(), -1);
    EXPECT_FALSE(Marked(0));
    EXPECT_EQ(Anim(0), "SwapStop");
    EXPECT_FALSE(swap()->Swapping());
    EXPECT_EQ(Pieces(), "120");
    ExpectPlayed("Swap", 0);
}

TEST_F(Swap, TwoSlotsGlideIntoEachOthersPlaceThenTradePiecesWithThePicturesBackInPlace) {
    Build(SwapYaml());
    // Taken before the taps, while both pictures stand at rest. Slot 0 starts with piece 1 and
    // slot 2 with piece 0, hence P1 and P0.
    const float from = X("Swap/S0/P1"), to = X("Swap/S2/P0");
    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(Tap(2));
    EXPECT_TRUE(swap()->Swapping());
    EXPECT_FALSE(ButtonsOn());
    EXPECT_TRUE(Marked(0)) << "still picked up while the pieces glide";
    ExpectPlayed("Swap", 1);
    // Frame n of the glide stands at t = (n/60 / 0.3)² of the way, for both pictures.
    for (int n = 1; n <= 17; ++n) {
        // A tap while they glide does nothing: the buttons are off (the tap takes this frame).
        if (n == 5)
            Tap(1);
        else
            tw().Step();
        SCOPED_TRACE(n);
        // The glide lasts 18 frames at 60 per second, so t is (n/18)²: a quarter of the way at
        // frame 9, about 0.89 at frame 17. The loop stops there because the next frame may already
        // end the swap and put the pictures back.
        const float t = float((n / 60.0 / 0.3) * (n / 60.0 / 0.3));
        EXPECT_NEAR(X("Swap/S0/P1"), from + (to - from) * t, 0.5);
        EXPECT_NEAR(X("Swap/S2/P0"), to + (from - to) * t, 0.5);
        // Calling the handler directly goes past the disabled button, so this proves that the
        // puzzle itself refuses input during a swap.
        swap()->OnClick_Plus(1); // and a call is ignored
        EXPECT_EQ(swap()->FromIndex(), 0);
    }
    EXPECT_TRUE(tw().StepUntil([&] { return !swap()->Swapping(); }, 0.1));
    // Slots 0 and 2 traded: 1, 2, 0 became 0, 2, 1. Each slot now shows its own picture of the new
    // piece, which is why the pictures that glided can return to their places.
    EXPECT_EQ(Pieces(), "021");
    EXPECT_TRUE(PicturesInPlace());
    EXPECT_TRUE(ButtonsOn());
    EXPECT_EQ(swap()->FromIndex(), -1);
    EXPECT_FALSE(Marked(0));
    EXPECT_EQ(Anim(0), "SwapStop");
    EXPECT_FALSE(swap()->flag);
    ExpectPlayed("Swap", 1);
}

TEST_F(Swap, TheSwapThatPlacesTheLastPieceSolvesItAtItsEndWithHalfASecondOfBlockedTouches) {
    Build(SwapYaml());
    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(Tap(2)); // 0 2 1
    ASSERT_TRUE(tw().StepUntil([&] { return !swap()->Swapping(); }, 0.5));
    // Trading slots 2 and 1 turns 0, 2, 1 into the answer 0, 1, 2.
    ASSERT_TRUE(Tap(2));
    ASSERT_TRUE(Tap(1));
    EXPECT_FALSE(swap()->flag) << "not before the swap ends";
    ASSERT_TRUE(tw().StepUntil([&] { return !swap()->Swapping(); }, 0.5));
    // The half second is measured from the frame in which the swap ended, not from the tap.
    const double solvedAt = Now();
    EXPECT_EQ(Pieces(), "012");
    EXPECT_TRUE(swap()->flag);
    EXPECT_TRUE(Blocked());
    EXPECT_TRUE(Running());
    EXPECT_TRUE(Vibrated());
    ExpectPlayed("Clear", 1);
    EXPECT_TRUE(PicturesInPlace());
    EXPECT_TRUE(tw().StepUntil([&] { return Action("Solved")->runs > 0; }, 0.7));
    EXPECT_NEAR(Action("Solved")->lastAt - solvedAt, 0.5, 0.05);
    EXPECT_FALSE(Blocked());
    // The saved value is read one frame after the solved action has run.
    tw().Step();
    EXPECT_EQ(Saved("Swap"), StateValue(true));

    swap()->OnClick_Plus(0);
    EXPECT_EQ(swap()->FromIndex(), -1) << "a solved puzzle ignores taps";
}

TEST_F(Swap, LeavingWithASlotPickedUpAndComingBackShowsTheStartWithNothingPickedUp) {
    Build(SwapYaml());
    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(Tap(1));
    ASSERT_TRUE(tw().StepUntil([&] { return !swap()->Swapping(); }, 0.5));
    // The pieces now stand at 2, 1, 0 with slot 2 picked up, so both the order and the pick-up
    // have to be undone.
    ASSERT_TRUE(Tap(2));
    Leave();
    Return();
    EXPECT_EQ(Pieces(), "120");
    EXPECT_EQ(swap()->FromIndex(), -1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Marked(i));
        EXPECT_EQ(Anim(i), "SwapStop");
    }
}

TEST_F(Swap, ASwapCutOffByLeavingIsCompletedAtOnceAndAnAnswerItReachesIsJudgedWhenShown) {
    struct Case {
        bool onReset;
        std::vector<int> initial;
        const char* back; // what the slots show once the player is back
        bool solved;
    };
    // The first two cases trade slots 0 and 1, the last one slots 0 and 2. Completed, they give 1,
    // 2, 0, then 0, 2, 1, then 0, 1, 2. With onReset the first goes back to its start, so the
    // completed swap doesn't show.
    const Case cases[] = {
        {true, {2, 1, 0}, "210", false}, // the start again
        {false, {2, 0, 1}, "021", false},
        {false, {2, 1, 0}, "012", true}, // the cut-off swap placed the last piece
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.back);
        Build(SwapYaml(c.onReset, c.initial));
        ASSERT_TRUE(Tap(0));
        ASSERT_TRUE(Tap(c.solved ? 2 : 1));
        // A third of the 0.3 second glide, so leaving interrupts it midway.
        tw().StepSeconds(0.1);
        Leave();
        // Checked without a step in between: leaving itself has to finish the swap, turn the
        // buttons on and put the pictures back.
        EXPECT_FALSE(swap()->Swapping());
        EXPECT_TRUE(ButtonsOn());
        EXPECT_TRUE(PicturesInPlace());
        EXPECT_EQ(swap()->FromIndex(), -1);
        EXPECT_FALSE(swap()->flag) << "no solve while hidden";
        EXPECT_FALSE(Blocked());
        // Longer than the rest of the glide, so one still running in the background would have
        // ended before the return.
        tw().StepSeconds(1);
        Return();
        EXPECT_EQ(Pieces(), c.back);
        EXPECT_EQ(swap()->flag, c.solved);
        EXPECT_TRUE(PicturesInPlace());
    }
}

TEST_F(Swap, APieceWithoutAPictureSwapsWithoutOne) {
    // Pieces and ButtonsOn don't fit this room, as they expect three slots with three pictures
    // each; the objects are checked one by one. The puzzle also goes without marks, animations,
    // sounds and a solved action.
    std::string at = "Stage/Room/Views/View1/Swap/";
    // Slot 0 holds piece 2, which it has no picture for; slot 1's picture of piece 0 is an empty entry.
    Build(R"(
                - name: Swap
                  components:
                    - type: EscGimmickSwap
                      items:
                        - {answer: 0, initial: 2, button: ")" +
          at + R"(S0", images: [")" + at + R"(S0/P0", ")" + at + R"(S0/P1"]}
                        - {answer: 2, initial: 0, button: ")" +
          at + R"(S1", images: [null, ")" + at + R"(S1/P1", ")" + at + R"(S1/P2"]}
                  children:
                    - name: S0
                      rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], sizeDelta: [150, 150], anchoredPosition: [-300, 0]}
                      components: [{type: Image}, {type: Button}]
                      children: [{name: P0, rect: stretch}, {name: P1, rect: stretch}]
                    - name: S1
                      rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], sizeDelta: [150, 150], anchoredPosition: [0, 0]}
                      components: [{type: Image}, {type: Button}]
                      children: [{name: P1, rect: stretch}, {name: P2, rect: stretch}]
)");
    EXPECT_FALSE(Shown("Swap/S0/P0"));
    EXPECT_FALSE(Shown("Swap/S0/P1"));
    // Two gaps are met at once: piece 2 is beyond the end of slot 0's list, and slot 1's entry for
    // piece 0 is null. The swap must still run to its end.
    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(Tap(1));
    ASSERT_TRUE(tw().StepUntil([&] { return !swap()->Swapping(); }, 0.5));
    // After the trade each slot holds a piece it has a picture for, and these are the answers 0
    // and 2, so the puzzle is solved.
    EXPECT_TRUE(Shown("Swap/S0/P0"));
    EXPECT_TRUE(Shown("Swap/S1/P2"));
    EXPECT_TRUE(swap()->flag);
    EXPECT_TRUE(At<engine::ui::Button>("Swap/S0")->interactable);
}

TEST_F(Swap, TheFlagIsSavedAndARunLaterShowsTheAnswer) {
    // One swap away from the answer: trading slots 1 and 2 solves it.
    Build(SwapYaml(true, {0, 2, 1}));
    ASSERT_TRUE(Tap(1));
    ASSERT_TRUE(Tap(2));
    ASSERT_TRUE(tw().StepUntil([&] { return !swap()->Swapping(); }, 0.5));
    ASSERT_TRUE(swap()->flag);
    // Outlasts the half second between the solve and its action, so the restart comes after the
    // solve has run its course.
    tw().StepSeconds(0.7);

    ASSERT_TRUE(RestartAndResume());
    EXPECT_TRUE(swap()->flag);
    // The authored start is 0, 2, 1, so "012" can only come from the restored flag.
    EXPECT_EQ(Pieces(), "012");
    EXPECT_EQ(Action("Solved")->runs, 0) << "a restore runs nothing";
}

} // namespace
