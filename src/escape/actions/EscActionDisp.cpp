/*
 * Turns a flag or the state of some gimmicks into shown and hidden objects. Execute raises the
 * flag where the mode uses one, applies the displays through Refresh and saves. Refresh also runs
 * on enabling and after a restore, so the objects always follow from the state and are not saved
 * here themselves.
 */
#include "escape/actions/EscActionDisp.h"

#include "escape/EscSystem.h"
#include "escape/actions/ActionReport.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::SceneObject>& _o, bool _on) {
    if (auto* o = _o.get()) o->SetActive(_on);
}
} // namespace

void EscActionDisp::Fields(engine::FieldVisitor& _v) {
    _v("mode", mode);
    _v("display", display);
    _v("hideClose", hideClose);
    _v("gimmicks", gimmicks);
    _v("falseDisplay", falseDisplay);
    _v("trueDisplay", trueDisplay);
    _v("offDisplay", offDisplay);
    _v("onDisplay", onDisplay);
    _v("flag", flag);
}

void EscActionDisp::ItemDialogStep() {
    auto* room = EscSystem::instance.get();
    auto* dialog = room ? room->itemDialog.get() : nullptr;
    // Passes on either value of hideClose, but only while the close-up is open.
    if (dialog && dialog->isOpen()) dialog->HideCloseButton(hideClose);
}

void EscActionDisp::Refresh() {
    switch (mode) {
    case Mode::Active:
        Show(display, flag);
        break;
    case Mode::Branch: {
        // With no gimmick set this is true, so trueDisplay is shown and falseDisplay hidden.
        bool solved = GimmicksSolved(gimmicks);
        Show(trueDisplay, solved);
        Show(falseDisplay, !solved);
        break;
    }
    case Mode::Switch:
        Show(onDisplay, flag);
        Show(offDisplay, !flag);
        break;
    }
    ItemDialogStep();
}

void EscActionDisp::Execute() {
    ActionReport report(this);
    // Execution never lowers the flag, so running it again gives the same displays.
    if (mode == Mode::Active || mode == Mode::Switch) flag = true;
    Refresh();
    SaveState();
}

void EscActionDisp::State(StateVisitor& _s) {
    // Branch mode saves what its gimmicks say now; the displays follow their flags after a restore.
    if (mode == Mode::Branch) {
        bool solved = GimmicksSolved(gimmicks);
        _s.Bool(nullptr, solved, false);
        return;
    }
    _s.Bool(nullptr, flag, false);
}

} // namespace game
