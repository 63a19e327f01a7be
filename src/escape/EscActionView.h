#pragma once
#include <vector>

#include "escape/EscObject.h"

namespace game {

class EscActionView : public EscAction {
  public:
    static constexpr const char* Description =
        "One view of the room (a wall, a close-up) with the views its left, right and back buttons lead to.";
    engine::Ref<EscActionView> backView, leftView, rightView;
    engine::Ref<EscAction> moveAction;

    // Shows this view, hides every other view of the room, and sets the buttons.
    void Execute() override;
    // Execute, then the move action: what navigation does (a restore uses Execute alone).
    void MoveExecute();
    // The views one move away: the navigation's targets, and the views that what this view holds can
    // change to (a close-up an article opens, found through the actions it runs). Their pictures are
    // prepared while this view is shown.
    std::vector<engine::SceneObject*> Neighbours();
    void Fields(engine::FieldVisitor& _v) override {
        _v("backView", backView);
        _v("leftView", leftView);
        _v("rightView", rightView);
        _v("moveAction", moveAction);
    }
};

} // namespace game
