/*
 * Switches an escape room to one view: shows its object, hides the room's other views and hands
 * the room this view's back, left and right neighbours.
 */
#include "escape/EscActionView.h"

#include "escape/EscSystem.h"

namespace game {

void EscActionView::Execute() {
    auto* room = GetComponentInParent<EscSystem>();
    Object()->SetActive(true);
    if (!room) return;
    for (auto* v : room->GetComponentsInChildren<EscActionView>(true))
        if (v != this) v->Object()->SetActive(false);
    room->SetButtons(backView.get(), leftView.get(), rightView.get());
}

void EscActionView::MoveExecute() {
    // The view is switched first, so the move action starts with it shown.
    Execute();
    if (auto* m = moveAction.get()) m->Execute();
}

} // namespace game
