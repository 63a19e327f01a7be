#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "data/SaveWorld.h"
#include "shell/DialogMenu.h"
#include "ui/DialogMessage.h"

namespace test {

// The shipped menu and options dialogs with the system dialogs and a sequencer, over saved data,
// settled after each dialog has closed itself.
class MenuWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<SaveWorld>(R"(
- name: Seq
  components: [{type: SceneSequence}]
- name: UI
  components: [{type: Canvas}, {type: CanvasScaler}]
  children:
    - template: Templates/MenuDialogs.yaml
- template: Templates/SystemDialogs.yaml
)");
        for (auto& e : tw().Errors())
            ADD_FAILURE() << e.Text();
        Settle();
        menu = tw().Get<game::DialogMenu>("UI/Menu/DialogMenu");
        option = tw().Get<game::DialogOption>("UI/Menu/DialogOption");
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(option, nullptr);
    }
    TestWorld& tw() { return world->tw(); }
    void Settle() { tw().StepSeconds(0.5); }

    std::unique_ptr<SaveWorld> world;
    game::DialogMenu* menu = nullptr;
    game::DialogOption* option = nullptr;
};

} // namespace test
