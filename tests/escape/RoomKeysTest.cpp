#include <gtest/gtest.h>

#include "engine/core/Keys.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "escape/EscItem.h"
#include "escape/EscSystem.h"
#include "escape/TestRoomStage.h"
#include "support/TestWorld.h"

namespace {

// The shipped test room with the shared shell, played from the keyboard.
class RoomKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        room = test::LoadTestRoom(tw);
        ASSERT_NE(room, nullptr);
    }
    // The path (below the room) of what took the key, or "" when nothing did.
    std::string Press(int _key) {
        engine::ui::QueueKey(tw.world(), _key);
        tw.Step();
        auto* took = tw->GetSystem<engine::ui::UiSystem>()->LastTapTarget();
        std::string path = took ? took->Path() : "";
        const std::string prefix = "Stage/Room/";
        return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
    }
    bool MessageReady() {
        auto* button = tw.Get<engine::ui::Button>("Stage/Room/MessDialog/Bezel");
        return tw.StepUntil([&] { return button->interactable; }, 3);
    }
    std::string MessageText() {
        return tw.Get<engine::ui::Text>("Stage/Room/MessDialog/Panel/Board/Text")->text;
    }
    bool MessageShown() { return tw.Find("Stage/Room/MessDialog/Panel")->ActiveInHierarchy(); }

    test::TestWorld tw;
    game::EscSystem* room = nullptr;
};

TEST_F(RoomKeys, ReturnAndSpaceTurnTheMessagePagesAndEscapeClosesTheCloseUp) {
    // The poster's two pages: Return turns to the second, space closes the window after it.
    ASSERT_TRUE(tw.Tap("Stage/Room/UI/LeftButton"));
    ASSERT_TRUE(tw.Tap("Stage/Room/Views/View4/Poster"));
    ASSERT_TRUE(MessageReady());
    EXPECT_EQ(MessageText(), "古い貼り紙がある。");
    EXPECT_EQ(Press(engine::KeyReturn), "MessDialog/Bezel");
    ASSERT_TRUE(MessageReady());
    EXPECT_EQ(MessageText(), "「灯りは一つずつ、右へ送ること。」と書いてある。");
    EXPECT_EQ(Press(engine::KeySpace), "MessDialog/Bezel");
    EXPECT_TRUE(tw.StepUntil([&] { return !MessageShown(); }, 3)) << "the last page closes the window";

    // The memo's close-up: Escape takes its ×, not the menu under it; the next Escape is the menu's.
    ASSERT_TRUE(tw.Tap("Stage/Room/ItemLayer/ItemBar/Memo"));
    ASSERT_TRUE(tw.Tap("Stage/Room/ItemLayer/ItemBar/Memo"));
    ASSERT_TRUE(room->itemDialog->isOpen());
    EXPECT_EQ(Press(engine::KeyEscape), "ItemDialog/Panel/Close");
    EXPECT_FALSE(room->itemDialog->isOpen());
    EXPECT_EQ(Press(engine::KeyEscape), "UI/MenuButton");
}

// Without a pointer: Tab moves a focus over what a tap would reach, in reading order, and Return or space
// taps it; a window over it takes the keys, and a press of the pointer takes the focus away.
TEST_F(RoomKeys, TabFocusesWhatATapWouldReachAndReturnTapsIt) {
    std::vector<std::string> ring;
    for (int i = 0; i < 20; ++i) {
        std::string got = Press(engine::KeyTab);
        if (!ring.empty() && got == ring.front()) break;
        ring.push_back(got);
    }
    for (const char* want :
         {"UI/MenuButton", "UI/LeftButton", "UI/RightButton", "Views/View1/Drawer", "ItemLayer/ItemBar/Memo"})
        EXPECT_NE(std::find(ring.begin(), ring.end(), want), ring.end()) << want;
    EXPECT_EQ(std::find(ring.begin(), ring.end(), "UI/BackButton"), ring.end()) << "hidden on a wall";
    // From the top of the screen down: the menu, the turning buttons, the drawer, the item bar.
    auto at = [&](const char* _path) { return std::find(ring.begin(), ring.end(), _path) - ring.begin(); };
    EXPECT_LT(at("UI/MenuButton"), at("UI/LeftButton"));
    EXPECT_LT(at("UI/LeftButton"), at("UI/RightButton"));
    EXPECT_LT(at("UI/RightButton"), at("Views/View1/Drawer"));
    EXPECT_LT(at("Views/View1/Drawer"), at("ItemLayer/ItemBar/Memo"));

    while (Press(engine::KeyTab) != "Views/View1/Drawer") {
    }
    EXPECT_EQ(Press(engine::KeyReturn), "Views/View1/Drawer");
    ASSERT_TRUE(tw.Find("Stage/Room/Views/DrawerView")->ActiveSelf());
    EXPECT_EQ(Press(engine::KeyReturn), "") << "the drawer is gone: Return has nothing to tap";

    // The bank's message covers the bank: Return turns the message, not the bank again.
    while (Press(engine::KeyTab) != "Views/DrawerView/Bank") {
    }
    EXPECT_EQ(Press(engine::KeySpace), "Views/DrawerView/Bank");
    ASSERT_TRUE(MessageReady());
    EXPECT_EQ(MessageText(), "硬貨が入りそうな細い穴がある。");
    EXPECT_EQ(Press(engine::KeyReturn), "MessDialog/Bezel");
    EXPECT_TRUE(tw.StepUntil([&] { return !MessageShown(); }, 3));

    auto* ui = tw->GetSystem<engine::ui::UiSystem>();
    EXPECT_NE(ui->KeyFocus(), nullptr);
    ASSERT_TRUE(tw.Tap("Stage/Room/UI/BackButton"));
    EXPECT_EQ(ui->KeyFocus(), nullptr) << "the pointer took over";
}

} // namespace
