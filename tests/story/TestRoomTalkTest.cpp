/*
 * Plays one conversation from start to finish through taps on a headless world. The photo tap
 * hides the room's left button, a loop collects speaker and text pairs while tapping the board,
 * and the end state shows the room's controls again. The steps depend on each other: the view must
 * be turned before the photo is tapped.
 */
#include <gtest/gtest.h>

#include "escape/EscSystem.h"
#include "story/EscTalkDialog.h"
#include "support/TestWorld.h"

// The shipped test room's conversation, played by taps as a player would.
TEST(TestRoomTalk, ThePhotoStartsATalkReadByTapsAndTheRoomComesBack) {
    test::TestWorld tw;
    // The shipped room alone, so that what the scenes around it add does not matter here.
    tw.Load(R"(
- name: Stage
  components: [{type: Canvas}, {type: CanvasScaler}]
  children: [{template: Rooms/TestRoom.yaml, overrides: {"": {EscSystem: {autoStart: true}}}}]
)");
    ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
    tw.Step();
    auto* dialog = tw.Get<game::EscTalkDialog>("Stage/Room/TalkDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(game::EscSystem::instance->talkDialog.get(), dialog);
    ASSERT_TRUE(tw.Tap("Stage/Room/UI/LeftButton"));
    tw.StepSeconds(0.5);
    ASSERT_TRUE(tw.Tap("Stage/Room/Views/View4/Photo"));
    EXPECT_FALSE(tw.Find("Stage/Room/UI/LeftButton")->ActiveSelf());

    std::vector<std::pair<std::string, std::string>> read;
    auto ready = [&] { return dialog->button->interactable; };
    // The loop ends by timeout: once the button stays non-interactable for five seconds, StepUntil
    // returns false. Reading before the tap captures the line on show.
    while (tw.StepUntil(ready, 5)) {
        read.emplace_back(dialog->talker->text, dialog->text->text);
        ASSERT_TRUE(tw.Tap("Stage/Room/TalkDialog/Panel/Board"));
        tw.Step();
    }
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].first, "アオイ");
    EXPECT_EQ(read[1], (std::pair<std::string, std::string>{"レン", "裏に何か書いてあるぞ。"}));
    EXPECT_EQ(read[2].first, "レン");
    EXPECT_EQ(read[3].first, "アオイ");
    // The icon keeps its last picture although the panel is now hidden.
    EXPECT_EQ(dialog->icon->sprite, "Images/TestRoom/aoi_smile.svg");
    EXPECT_FALSE(tw.Find("Stage/Room/TalkDialog/Panel")->ActiveSelf());
    EXPECT_TRUE(tw.Find("Stage/Room/UI/LeftButton")->ActiveSelf());
    EXPECT_TRUE(tw.Find("Stage/Room/ItemLayer/ItemBar")->ActiveSelf());
}
