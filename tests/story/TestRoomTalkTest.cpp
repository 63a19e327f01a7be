#include <gtest/gtest.h>

#include "escape/EscSystem.h"
#include "story/EscTalkDialog.h"
#include "support/TestWorld.h"

// The shipped test room's conversation, played by taps as a player would.
TEST(TestRoomTalk, ThePhotoStartsATalkReadByTapsAndTheRoomComesBack) {
    test::TestWorld tw;
    // The room as the developer preview scene shows it.
    tw.LoadScene("RoomPreview");
    ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
    tw.Step();
    auto* dialog = tw.Get<game::EscTalkDialog>("SceneRoomPreview/Canvas/Room/TalkDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(game::EscSystem::instance->talkDialog.get(), dialog);
    ASSERT_TRUE(tw.Tap("SceneRoomPreview/Canvas/Room/UI/LeftButton"));
    tw.StepSeconds(0.5);
    ASSERT_TRUE(tw.Tap("SceneRoomPreview/Canvas/Room/Views/View4/Photo"));
    EXPECT_FALSE(tw.Find("SceneRoomPreview/Canvas/Room/UI/LeftButton")->ActiveSelf());

    std::vector<std::pair<std::string, std::string>> read;
    auto ready = [&] { return dialog->button->interactable; };
    while (tw.StepUntil(ready, 5)) {
        read.emplace_back(dialog->talker->text, dialog->text->text);
        ASSERT_TRUE(tw.Tap("SceneRoomPreview/Canvas/Room/TalkDialog/Panel/Board"));
        tw.Step();
    }
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].first, "アオイ");
    EXPECT_EQ(read[1], (std::pair<std::string, std::string>{"レン", "裏に何か書いてあるぞ。"}));
    EXPECT_EQ(read[2].first, "レン");
    EXPECT_EQ(read[3].first, "アオイ");
    EXPECT_EQ(dialog->icon->sprite, "Images/TestRoom/aoi_smile.svg");
    EXPECT_FALSE(tw.Find("SceneRoomPreview/Canvas/Room/TalkDialog/Panel")->ActiveSelf());
    EXPECT_TRUE(tw.Find("SceneRoomPreview/Canvas/Room/UI/LeftButton")->ActiveSelf());
    EXPECT_TRUE(tw.Find("SceneRoomPreview/Canvas/Room/ItemLayer/ItemBar")->ActiveSelf());
}
