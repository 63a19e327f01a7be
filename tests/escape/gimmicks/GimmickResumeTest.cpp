/*
 * Checks that the state of five kinds of gimmick survives a restart. The test changes each one in
 * play, waits for its effect to end, then starts a new run on the same saved data and compares
 * flags, pictures and item counts. The order of play matters, because the gimmicks share the
 * room's items and its selection.
 */
#include <gtest/gtest.h>

#include "escape/gimmicks/EscItemGimmicks.h"
#include "escape/gimmicks/EscSwitchGimmicks.h"
#include "escape/gimmicks/GimmickRoom.h"

using namespace game;
using gimmicktest::GimmickRoom;

namespace {

// One gimmick of each kind, solved or changed in play, then resumed in a new run.
const char* kEveryKind = R"(
                - name: Spot
                  components: [{type: EscGimmickGetItem, getItem: "#coin", itemImage: "Stage/Room/Views/View1/Spot/Pic", itemCount: 3}]
                  children: [{name: Pic}]
                - name: Lock
                  components: [{type: EscGimmickUseItem, answerItems: [{item: "#key", useImage: "Stage/Room/Views/View1/Lock/In"}]}]
                  children: [{name: In, active: false}]
                - name: Slot
                  components:
                    - {type: EscGimmickToggleItem, enableItems: [{item: "#gem"}, {item: "#key", answer: true, sameImages: ["Stage/Room/Views/View1/Slot/KeyIn"]}]}
                  children: [{name: KeyIn}]
                - name: Dials
                  components: [{type: EscGimmickSwitch, switches: [{answer: 1, initial: 0, images: ["Stage/Room/Views/View1/Dials/P0", "Stage/Room/Views/View1/Dials/P1"]}]}]
                  children: [{name: P0}, {name: P1}]
                - name: Signal
                  components: [{type: EscGimmickSignal, answer: "0"}]
)";

class Resume : public GimmickRoom {};

TEST_F(Resume, EveryKindOfGimmickComesBackAsItWasSaved) {
    Build(kEveryKind);
    At<EscGimmickGetItem>("Spot")->OnClick();
    // Each wait is slightly longer than the effect before it: 0.6 s for one of half a second, 1.1
    // s for one of a full second.
    tw().StepSeconds(0.6);
    Select("Key");
    At<EscGimmickUseItem>("Lock")->OnClick();
    tw().StepSeconds(1.1);
    // The gem is not held at the start, so it has to be given before it can be placed.
    Item("Gem")->GetItem();
    Select("Gem");
    At<EscGimmickToggleItem>("Slot")->OnClick();
    tw().StepSeconds(0.6);
    // One step takes the dial from 0 to its answer 1.
    At<EscGimmickSwitch>("Dials")->OnClick_Plus(0);
    At<EscGimmickSignal>("Signal")->OnClick(0);
    tw().StepSeconds(1.1);
    // No effect may still be running here, or the restart would catch a gimmick halfway.
    ASSERT_FALSE(Running());

    ASSERT_TRUE(RestartAndResume());
    EXPECT_TRUE(At<EscGimmickGetItem>("Spot")->flag);
    EXPECT_FALSE(Shown("Spot/Pic"));
    // The room starts with 2 coins and the spot gives 3. Another result would mean that the gift
    // was lost or given twice on resume.
    EXPECT_EQ(Item("Coin")->count, 5);
    EXPECT_TRUE(At<EscGimmickUseItem>("Lock")->flag);
    EXPECT_TRUE(Shown("Lock/In"));
    EXPECT_EQ(Item("Key")->count, 0);
    auto* slot = At<EscGimmickToggleItem>("Slot");
    // The gem is entry 0 and not the answer, so the slot must remember what lies in it even though
    // it is unsolved.
    EXPECT_EQ(slot->SetIndex(), 0);
    EXPECT_FALSE(slot->flag);
    // This picture belongs to the key, entry 1, and must stay hidden while the gem is in the slot.
    EXPECT_FALSE(Shown("Slot/KeyIn"));
    EXPECT_EQ(Item("Gem")->count, 0);
    EXPECT_TRUE(At<EscGimmickSwitch>("Dials")->flag);
    EXPECT_TRUE(Shown("Dials/P1"));
    EXPECT_FALSE(Shown("Dials/P0"));
    EXPECT_TRUE(At<EscGimmickSignal>("Signal")->flag);

    // The slot's gem comes back out to the player after the resume.
    slot->OnClick();
    tw().StepSeconds(0.6);
    EXPECT_EQ(Item("Gem")->count, 1);
}

} // namespace
