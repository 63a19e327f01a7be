/*
 * Plays lock, slot, dial, signal and pick-up puzzles to a half-finished point, then breaks them
 * off by hiding the view or restarting, and checks that flags, item counts and pictures still
 * agree. The fixture builds the same puzzles before each test. A test selects an item, clicks a
 * puzzle and steps the world's clock so that its effect can run. One more world step comes before
 * the saved record is read or the room restarted.
 */
#include <gtest/gtest.h>

#include "data/Json.h"
#include "escape/EscActionView.h"
#include "escape/gimmicks/EscItemGimmicks.h"
#include "escape/gimmicks/EscSwitchGimmicks.h"
#include "escape/gimmicks/GimmickRoom.h"

using namespace game;
using gimmicktest::GimmickRoom;

namespace {

// A lock that wants the key and the gem, a slot the key solves, a one-dial switch, a button sequence
// and a pick-up spot that takes the key in exchange.
const char* kPuzzles = R"(
                - name: Lock
                  components: [{type: EscGimmickUseItem, onSolved: "#solved", answerItems: [{item: "#key", useImage: "Stage/Room/Views/View1/Lock/KeyIn"}, {item: "#gem", useImage: "Stage/Room/Views/View1/Lock/GemIn"}]}]
                  children: [{name: KeyIn, active: false}, {name: GemIn, active: false}]
                - name: Slot
                  components: [{type: EscGimmickToggleItem, onSolved: "#solved", enableItems: [{item: "#key", answer: true, sameImages: ["Stage/Room/Views/View1/Slot/KeyIn"]}]}]
                  children: [{name: KeyIn}]
                - name: Dials
                  components: [{type: EscGimmickSwitch, onReset: false, onSolved: "#solved", switches: [{answer: 1, images: ["Stage/Room/Views/View1/Dials/P0", "Stage/Room/Views/View1/Dials/P1"]}]}]
                  children: [{name: P0}, {name: P1}]
                - name: Signal
                  components: [{type: EscGimmickSignal, answer: "0", onSolved: "#solved"}]
                - name: Spot
                  components: [{type: EscGimmickGetItem, getItem: "#coin", delItem: "#key"}]
)";

class ProgressKept : public GimmickRoom {
  protected:
    void SetUp() override { Build(kPuzzles); }
    EscGimmickUseItem* lock() { return At<EscGimmickUseItem>("Lock"); }
    // Uses the item on the lock and steps 1.1 s, so that a started effect is over when the caller
    // looks. It does not check that the lock took the item: with the view hidden nothing is given,
    // and a later test counts on that.
    void Give(const std::string& _item) {
        Select(_item);
        lock()->OnClick();
        tw().StepSeconds(1.1);
    }
};

TEST_F(ProgressKept, ALockHalfFedKeepsWhatItWasGivenAcrossARun) {
    Give("Key");
    EXPECT_FALSE(lock()->flag);
    tw().Step();
    // The numbers in "given" are indices into answerItems: the key is 0, the gem 1. This longer
    // record exists only while the lock is partly fed.
    EXPECT_EQ(Json::Write(Saved("Lock")), R"({"flag":false,"given":[0]})");

    ASSERT_TRUE(RestartAndResume());
    EXPECT_EQ(Item("Key")->count, 0);
    EXPECT_TRUE(Shown("Lock/KeyIn")) << "the given key stays in place";
    EXPECT_FALSE(Shown("Lock/GemIn"));
    Item("Gem")->GetItem();
    Give("Gem");
    EXPECT_TRUE(lock()->flag) << "the second item finishes the lock it was given to";
    EXPECT_EQ(Action("Solved")->runs, 1);
    tw().Step();
    EXPECT_EQ(Saved("Lock"), StateValue(true)) << "solved, the state is a bare flag again";
}

TEST_F(ProgressKept, RecordsOfEitherShapeLoad) {
    struct Case {
        const char* state;
        bool flag, keyIn, gemIn;
    };
    // Bare true shows both pictures, bare false none, and given [1] only the gem. The same lock is
    // restored each time, so "false" must also hide what "true" showed. Writing the state back has
    // to yield the text that was loaded.
    for (const auto& c : {Case{"true", true, true, true}, Case{"false", false, false, false},
                          Case{R"({"flag":false,"given":[1]})", false, false, true}}) {
        SCOPED_TRACE(c.state);
        lock()->Restore(*Json::Parse(c.state));
        EXPECT_EQ(lock()->flag, c.flag);
        EXPECT_EQ(Shown("Lock/KeyIn"), c.keyIn);
        EXPECT_EQ(Shown("Lock/GemIn"), c.gemIn);
        EXPECT_EQ(Json::Write(lock()->GetState()), c.state);
    }
}

TEST_F(ProgressKept, AnEffectCutOffLeavesNothingHalfDone) {
    // Each puzzle starts its effect, then the view is hidden in the middle of it.
    Item("Gem")->GetItem();
    // The key's effect runs to its end here, so only the gem is in mid-effect when the view is
    // hidden.
    Give("Key");
    Select("Gem");
    lock()->OnClick(); // the lock's last item
    tw().StepSeconds(0.3);
    tw().Find("Stage/Room/Views/View1")->SetActive(false);
    EXPECT_FALSE(lock()->flag);
    EXPECT_EQ(Item("Gem")->count, 1) << "the last item goes back to the player";
    EXPECT_FALSE(Running());
    EXPECT_FALSE(Blocked());

    tw().Find("Stage/Room/Views/View1")->SetActive(true);
    // The first key stays in the lock, so the slot needs another one.
    Item("Key")->GetItem();
    Select("Key");
    At<EscGimmickToggleItem>("Slot")->OnClick();
    tw().StepSeconds(0.2);
    // One plus brings the dial to its answer 1, and pressing 0 completes the signal's answer. Both
    // then wait only for their effects, which 0.2 s does not finish.
    At<EscGimmickSwitch>("Dials")->OnClick_Plus(0);
    At<EscGimmickSignal>("Signal")->OnClick(0);
    tw().StepSeconds(0.2);
    tw().Find("Stage/Room/Views/View1")->SetActive(false);
    // An index of -1 means that nothing is placed in the slot.
    EXPECT_EQ(At<EscGimmickToggleItem>("Slot")->SetIndex(), -1);
    EXPECT_FALSE(At<EscGimmickToggleItem>("Slot")->flag);
    EXPECT_EQ(Item("Key")->count, 1) << "the placed key goes back to the player";
    EXPECT_FALSE(At<EscGimmickSwitch>("Dials")->flag) << "not solved with onSolved never run";
    EXPECT_FALSE(At<EscGimmickSignal>("Signal")->flag);
    EXPECT_EQ(Action("Solved")->runs, 0);
    EXPECT_FALSE(Running());
    EXPECT_FALSE(Blocked());

    // What the player sees after a resume is what they had.
    tw().Step();
    ASSERT_TRUE(RestartAndResume());
    EXPECT_EQ(Item("Key")->count, 1);
    EXPECT_EQ(Item("Gem")->count, 1);
    EXPECT_EQ(At<EscGimmickToggleItem>("Slot")->SetIndex(), -1);
    // Only the interrupted gem was undone; the key, whose effect had ended, is still in the lock
    // after the resume.
    EXPECT_TRUE(Shown("Lock/KeyIn"));
    // Given while its view is hidden, the effect cannot run and the gem stays with the player.
    Give("Gem");
    EXPECT_FALSE(lock()->flag);
    EXPECT_EQ(Item("Gem")->count, 1);
    tw().Get<EscActionView>("Stage/Room/Views/View1")->Execute();
    Give("Gem");
    EXPECT_TRUE(lock()->flag);
}

TEST_F(ProgressKept, APickUpTakesOnlyWhatIsHeldAndACountNeverGoesBelowNone) {
    Item("Key")->PutItem();
    At<EscGimmickGetItem>("Spot")->OnClick();
    tw().StepSeconds(0.6);
    EXPECT_EQ(Item("Key")->count, 0);
    Item("Coin")->PutItem();
    Item("Coin")->PutItem();
    // Puts beyond zero must be dropped, not owed. If the count went negative, the single GetItem
    // below would only pay back part of the debt and the coin would stay hidden.
    Item("Coin")->PutItem();
    Item("Coin")->PutItem();
    Item("Coin")->PutItem();
    Item("Coin")->PutItem();
    EXPECT_EQ(Item("Coin")->count, 0);
    Item("Coin")->GetItem();
    Item("Key")->GetItem();
    EXPECT_TRUE(Item("Coin")->Object()->ActiveSelf()) << "the next one found shows";
    EXPECT_TRUE(Item("Key")->Object()->ActiveSelf());
}

TEST_F(ProgressKept, ASignalComparesButtonIndicesNotTheirDigits) {
    auto* signal = At<EscGimmickSignal>("Signal");
    struct Case {
        const char* answer;
        std::vector<int> presses;
        bool solves;
    };
    // With a comma or space the answer is a list of numbers, so "10,2" means button 10, then 2.
    // Without one, each digit is a button: "102" means 1, 0, 2.
    for (const auto& c :
         {Case{"10,2", {1, 0, 2}, false}, Case{"10,2", {10, 2}, true}, Case{"10 2", {10, 2}, true},
          Case{"102", {1, 0, 2}, true}, Case{"102", {10, 2}, false}, Case{"1x", {1}, false}}) {
        SCOPED_TRACE(c.answer);
        // These two calls clear the flag and the presses of the case before. A solved signal would
        // ignore new presses, and a leftover wrong one would spoil the sequence.
        signal->Restore(StateValue(false));
        signal->OnReset();
        signal->answer = c.answer;
        for (int p : c.presses)
            signal->OnClick(p);
        tw().StepSeconds(1.1);
        EXPECT_EQ(signal->flag, c.solves);
    }
}

} // namespace
