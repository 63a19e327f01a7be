/*
 * Declares an action that picks which scene objects are visible, by its own flag or by its
 * gimmicks, according to mode. Enabling and restoring a save both go through the virtual Refresh,
 * so a subclass that overrides it changes the display in both cases.
 */
#pragma once
#include <vector>

#include "escape/EscObject.h"
#include "escape/gimmicks/EscGimmick.h"

namespace game {

class EscActionDisp : public EscAction {
  public:
    static constexpr const char* Description =
        "Shows or hides scene objects by its own flag or by whether its gimmicks are solved.";
    enum class Mode { Active = 0, Branch = 1, Switch = 2 };
    Mode mode = Mode::Branch;
    engine::Ref<engine::SceneObject> display;
    bool hideClose = false;
    std::vector<engine::Ref<EscGimmick>> gimmicks{engine::Ref<EscGimmick>()};
    engine::Ref<engine::SceneObject> falseDisplay, trueDisplay;
    engine::Ref<engine::SceneObject> offDisplay, onDisplay;
    bool flag = false;

    // Re-applies the displays from the current state (on enabling, and after a saved room is loaded).
    virtual void Refresh();
    void OnEnable() override { Refresh(); }
    void Execute() override;
    void State(StateVisitor& _s) override;
    void OnStateRestored() override { Refresh(); }
    void Fields(engine::FieldVisitor& _v) override;

  private:
    void ItemDialogStep();
};

} // namespace game

// Same order as the enumerators' values 0, 1 and 2; a new mode needs its name here too.
ESCAPE_ENUM_NAMES(game::EscActionDisp::Mode, "Active", "Branch", "Switch");
