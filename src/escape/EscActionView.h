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
        _v("backView", backView,
           engine::FieldHint{}.Note(
               "where the back button goes while this view is shown (none: no back button)"));
        _v("leftView", leftView,
           engine::FieldHint{}.Note(
               "where the left button goes while this view is shown (none: no left button)"));
        _v("rightView", rightView,
           engine::FieldHint{}.Note(
               "where the right button goes while this view is shown (none: no right button)"));
        _v("moveAction", moveAction,
           engine::FieldHint{}.Note(
               "run after the view is shown by a button or as the start view (not when a save is restored)"));
    }
};

} // namespace game
