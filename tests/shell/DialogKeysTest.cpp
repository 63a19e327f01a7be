#include <gtest/gtest.h>

#include "data/SaveWorld.h"
#include "engine/core/Keys.h"
#include "engine/ui/UiSystem.h"
#include "shell/DialogMenu.h"
#include "shell/DialogMessage.h"

using namespace game;

namespace {

// The shipped dialogs answer keys as a desktop player expects: Return or space the default answer,
// Escape the close or the "no" of the topmost dialog only.
class DialogKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<test::SaveWorld>(R"(
- name: UI
  components: [{type: Canvas}, {type: CanvasScaler}]
  children:
    - template: Templates/MenuDialogs.yaml
- template: Templates/SystemDialogs.yaml
)");
        for (auto& e : tw().Errors())
            ADD_FAILURE() << e.Text();
        Settle();
        menu = tw().Get<DialogMenu>("UI/Menu/DialogMenu");
        ASSERT_NE(menu, nullptr);
    }
    test::TestWorld& tw() { return world->tw(); }
    void Settle() { tw().StepSeconds(0.5); }
    void Press(int _key) {
        engine::ui::QueueKey(tw().world(), _key);
        tw().Step();
        Settle();
    }
    std::unique_ptr<test::SaveWorld> world;
    DialogMenu* menu = nullptr;
};

TEST_F(DialogKeys, ReturnSpaceAndEscapeAnswerTheTopmostDialog) {
    auto* yesNo = GeneralRoot::systemDialogYesNo();
    auto* ok = GeneralRoot::systemDialogOk();
    std::vector<std::string> answers;
    for (int key : {engine::KeyReturn, engine::KeySpace, engine::KeyEscape}) {
        yesNo->Open("進みますか？", [&](bool _yes) { answers.push_back(_yes ? "yes" : "no"); });
        Settle();
        Press(key);
        EXPECT_FALSE(yesNo->isOpen());
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"yes", "yes", "no"}));

    int closed = 0;
    for (int key : {engine::KeyReturn, engine::KeyEscape}) {
        ok->Open("鍵が見つかった。", [&] { ++closed; });
        Settle();
        Press(key);
    }
    EXPECT_EQ(closed, 2);

    // A question over the menu: Escape answers the question, the next one closes the menu.
    menu->Open();
    Settle();
    yesNo->Open("送りますか？", [&](bool _yes) { answers.push_back(_yes ? "yes" : "no"); });
    Settle();
    Press(engine::KeyEscape);
    EXPECT_EQ(answers.back(), "no");
    EXPECT_TRUE(menu->isOpen());
    Press(engine::KeyReturn);
    EXPECT_TRUE(menu->isOpen()) << "the menu has no default answer";
    Press(engine::KeyEscape);
    EXPECT_FALSE(menu->isOpen());
}

} // namespace
