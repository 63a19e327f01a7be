/*
 * Plays the shipped room's drawer through simulated taps and checks what the player would see:
 * messages, coin count, lit marks and solved flags. The fixture loads the room and opens the
 * drawer before each test. One test follows the whole path from the coin through the bank's
 * message to the buttons, the other presses the buttons in a wrong order and then the right one.
 * Between steps the tests wait for the touch blocker or the message dialog to go away, since the
 * next tap relies on the last effect being over.
 */
#include <gtest/gtest.h>

#include "escape/EscSystem.h"
#include "escape/TestRoomStage.h"
#include "escape/gimmicks/EscItemGimmicks.h"
#include "escape/gimmicks/EscSwitchGimmicks.h"
#include "support/TestWorld.h"

namespace {

// The shipped test room, played by taps through its drawer: the coin, the bank, the buttons.
class Drawer : public ::testing::Test {
  protected:
    // A failed ASSERT here also skips the test body, so no test goes on with a null room or a
    // closed drawer.
    void SetUp() override {
        room = test::LoadTestRoom(tw);
        ASSERT_NE(room, nullptr);
        ASSERT_TRUE(Tap("Views/View1/Drawer"));
    }
    // Takes a path below the room. The result matters: false means the tap did not land, which is
    // how a test shows that a picture is gone.
    bool Tap(const std::string& _path) { return tw.Tap("Stage/Room/" + _path); }
    bool Idle() {
        return tw.StepUntil([&] { return !tw.Find("Stage/Room/BlockTouch")->ActiveSelf(); }, 3);
    }
    // Reads the message shown and taps it away.
    std::string Message() {
        auto* button = tw.Get<engine::ui::Button>("Stage/Room/MessDialog/Bezel");
        if (!tw.StepUntil([&] { return button->interactable; }, 3)) return "<none>";
        std::string text = tw.Get<engine::ui::Text>("Stage/Room/MessDialog/Panel/Board/Text")->text;
        EXPECT_TRUE(Tap("MessDialog/Bezel"));
        EXPECT_TRUE(tw.StepUntil([&] { return !tw.Find("Stage/Room/MessDialog/Panel")->ActiveSelf(); }, 3));
        return text;
    }
    // Relies on the coin being second in the room's item list; reordering the items there would
    // make this count another one.
    int Coins() { return room->items[1]->count; }
    template <class T> T* In(const std::string& _name) {
        return tw.Get<T>("Stage/Room/Views/DrawerView/" + _name);
    }

    test::TestWorld tw;
    game::EscSystem* room = nullptr;
};

TEST_F(Drawer, TheCoinGoesIntoTheBankWhichTellsTheButtonsOrder) {
    ASSERT_TRUE(Tap("Views/DrawerView/Bank"));
    EXPECT_EQ(Message(), "硬貨が入りそうな細い穴がある。");

    ASSERT_TRUE(Tap("Views/DrawerView/CoinSpot/Pic"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Coins(), 1);
    EXPECT_TRUE(room->itemDialog->isOpen()) << "the coin found is shown";
    ASSERT_TRUE(Tap("ItemDialog/Panel/Close"));
    EXPECT_FALSE(Tap("Views/DrawerView/CoinSpot/Pic")) << "the picture is gone";

    // The bank takes the item selected in the bar, so the coin is selected first; the same tap
    // without it only gave the hint above.
    ASSERT_TRUE(Tap("ItemLayer/ItemBar/Coin"));
    ASSERT_TRUE(Tap("Views/DrawerView/Bank"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(In<game::EscGimmickUseItem>("Bank")->flag);
    EXPECT_TRUE(tw.Find("Stage/Room/Views/DrawerView/Bank/CoinIn")->ActiveSelf());
    EXPECT_EQ(Message(), "箱の底に「△ ○ □」と刻まれている。");

    // Two right presses of three light two marks but must not solve anything yet.
    for (const char* b : {"Triangle", "Circle"})
        ASSERT_TRUE(Tap(std::string("Views/DrawerView/Signal/") + b));
    EXPECT_FALSE(In<game::EscGimmickSignal>("Signal")->flag);
    EXPECT_TRUE(tw.Find("Stage/Room/Views/DrawerView/Signal/Marks/Dot2/Lit")->ActiveSelf());
    EXPECT_FALSE(tw.Find("Stage/Room/Views/DrawerView/Signal/Marks/Dot3/Lit")->ActiveSelf());
    ASSERT_TRUE(Tap("Views/DrawerView/Signal/Square"));
    EXPECT_TRUE(In<game::EscGimmickSignal>("Signal")->flag);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Message(), "カチリ。引き出しの奥で何かが外れた。");
}

TEST_F(Drawer, AWrongOrderIsToldAndThePlayerTriesAgainAtOnce) {
    for (const char* b : {"Circle", "Triangle", "Square"})
        ASSERT_TRUE(Tap(std::string("Views/DrawerView/Signal/") + b));
    EXPECT_FALSE(In<game::EscGimmickSignal>("Signal")->flag);
    EXPECT_EQ(Message(), "……何も起きない。押す順番が違うようだ。");
    EXPECT_FALSE(tw.Find("Stage/Room/Views/DrawerView/Signal/Marks/Dot1/Lit")->ActiveSelf());
    // No wait comes before these presses: the message is closed and the marks are out, so they
    // count from the first place again.
    for (const char* b : {"Triangle", "Circle", "Square"})
        ASSERT_TRUE(Tap(std::string("Views/DrawerView/Signal/") + b));
    EXPECT_TRUE(In<game::EscGimmickSignal>("Signal")->flag);
}

} // namespace
