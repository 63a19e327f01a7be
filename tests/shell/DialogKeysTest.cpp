#include <gtest/gtest.h>

#include "engine/core/Keys.h"
#include "engine/ui/UiSystem.h"
#include "shell/MenuWorld.h"

using namespace game;

namespace {

// The shipped dialogs answer keys as a desktop player expects: Return or space the default answer,
// Escape the close or the "no" of the topmost dialog only.
class DialogKeys : public test::MenuWorld {
  protected:
    void Press(int _key) {
        engine::ui::QueueKey(tw().world(), _key);
        tw().Step();
        Settle();
    }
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
