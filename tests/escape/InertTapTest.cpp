#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Content.h"
#include "engine/platform/TempDir.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "escape/EscSystem.h"
#include "escape/gimmicks/EscGimmick.h"
#include "game/GameTypes.h"
#include "support/ShellStage.h"
#include "support/TestWorld.h"

namespace {

// A room with a chest that opens once its lock is solved, and says nothing of its own while locked.
std::string Room(const std::string& _override) {
    return test::ShellStage(R"(escapeID: "inert", onStartView: "#wall", autoStart: true)",
                            _override + "\n" + test::WallView(R"(- name: Chest
  rect: {size: [300, 200]}
  components:
    - {type: NullImage}
    - {type: EscArticle, mode: Branch, gimmick: "#chestLock", trueAction: "#opened"}
- name: Lock
  components: [{type: EscGimmick, id: chestLock}]
- name: Opened
  components: [{type: EscActionMess, id: opened, messages: ["箱が開いた。"]}]
)"));
}

class InertTap : public ::testing::Test {
  protected:
    // The line a tap on the chest shows, and the window closed after it.
    std::string TapChest(test::TestWorld& _tw) {
        if (!_tw.Tap("Stage/Room/Views/Wall/Chest")) return "<the tap did not reach the chest>";
        auto* button = _tw.Get<engine::ui::Button>("Stage/Room/MessDialog/Bezel");
        if (!_tw.StepUntil([&] { return button->interactable; }, 3)) return "<no message>";
        std::string text = _tw.Get<engine::ui::Text>("Stage/Room/MessDialog/Panel/Board/Text")->text;
        _tw.Tap("Stage/Room/MessDialog/Bezel");
        _tw.StepUntil([&] { return !_tw.Find("Stage/Room/MessDialog/Panel")->ActiveSelf(); }, 3);
        return text;
    }
    test::TempDir dir;
    engine::Content content{ESCAPE_DEFAULT_CONTENT};
};

// A thing that looks tappable answers every tap: with nothing to do in its state, it says the room's
// default line, the shell's own or the one the room wrote.
TEST_F(InertTap, ALockedChestSaysTheRoomsLineUntilItOpens) {
    struct Case {
        const char* override;
        const char* line;
    } cases[] = {
        {"", "何も起こらない。"},
        {R"("InertLine": {EscActionMess: {messages: ["鍵がかかっている。"]}})", "鍵がかかっている。"},
    };
    for (auto& c : cases) {
        test::TestWorld tw;
        tw.Load(Room(c.override));
        ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
        tw.Step();
        EXPECT_EQ(TapChest(tw), c.line);
        tw.Get<game::EscGimmick>("Stage/Room/Views/Wall/Lock")->flag = true;
        EXPECT_EQ(TapChest(tw), "箱が開いた。");
    }
}

// The checker reports an article with a touch area that has no action at all: its tap could only ever
// say the default line, which the room names when it means it.
TEST_F(InertTap, TheCheckerReportsAnArticleWithATouchAreaAndNoAction) {
    game::RegisterGameTypes(content);
    struct Case {
        const char* article;
        bool reported;
    } cases[] = {
        {"{type: EscArticle}", true},
        {"{type: EscArticle, mode: Branch, gimmick: \"#knobLock\"}", true},
        {"{type: EscArticle, action: \"InertLine\"}", false},
        {"{type: EscArticle, mode: Branch, gimmick: \"#knobLock\", falseAction: \"InertLine\"}", false},
    };
    for (auto& c : cases) {
        std::ofstream(dir.path() + "/Knob.yaml") << test::ShellRoomFile(
            R"(escapeID: "knob", onStartView: "#wall")", test::WallView(std::string(R"(- name: Knob
  rect: {size: [130, 130]}
  components: [{type: NullImage}, )") + c.article + R"(]
- {name: Lock, components: [{type: EscGimmick, id: knobLock}]}
)"));
        auto errors = content.Check(dir.path() + "/Knob.yaml");
        bool reported = false;
        for (auto& e : errors) {
            if (e.message.find("no action") != std::string::npos)
                reported = true;
            else
                ADD_FAILURE() << c.article << ": " << e.Text();
        }
        EXPECT_EQ(reported, c.reported) << c.article;
    }
}

} // namespace
