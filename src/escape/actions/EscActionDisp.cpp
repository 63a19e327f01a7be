/*
 * Turns scene objects on and off from one of two sources: the component's own flag, which Execute
 * sets, or the solved flags of its gimmicks, read anew each time. Execute, enabling and a restored
 * save all go through Refresh, which derives the displays from that state, so a single bool is all
 * there is to save.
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
    _v("mode", mode,
       engine::FieldHint{}.Note("Active: shows display once executed; Branch: trueDisplay or falseDisplay by "
                                "gimmicks; Switch: onDisplay instead of offDisplay once executed"));
    _v("display", display, engine::FieldHint{}.Note("shown once executed (mode Active)"));
    _v("hideClose", hideClose,
       engine::FieldHint{}.Note("hides the item close-up's × while this refreshes with the close-up open"));
    _v("gimmicks", gimmicks,
       engine::FieldHint{}.Note("all solved: trueDisplay, else falseDisplay (mode Branch)"));
    _v("falseDisplay", falseDisplay,
       engine::FieldHint{}.Note("shown while any of gimmicks is unsolved (mode Branch)"));
    _v("trueDisplay", trueDisplay,
       engine::FieldHint{}.Note("shown while every gimmick is solved (mode Branch)"));
    _v("offDisplay", offDisplay, engine::FieldHint{}.Note("shown until executed (mode Switch)"));
    _v("onDisplay", onDisplay, engine::FieldHint{}.Note("shown once executed (mode Switch)"));
    _v("flag", flag, engine::FieldHint{}.Note("executed (saved; modes Active and Switch)"));
}

// Passes hideClose on even when it is false, so the last component to refresh while the close-up
// is open makes the final call about its button.
void EscActionDisp::ItemDialogStep() {
    auto* room = EscSystem::instance.get();
    auto* dialog = room ? room->itemDialog.get() : nullptr;
    if (dialog && dialog->isOpen()) dialog->HideCloseButton(hideClose);
}

void EscActionDisp::Refresh() {
    switch (mode) {
    case Mode::Active:
        Show(display, flag);
        break;
    case Mode::Branch: {
        // Empty slots count as solved: the default list of one empty slot shows trueDisplay and
        // hides falseDisplay.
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
    // Set before Refresh, which reads it, so the display and the saved state agree; Branch mode
    // leaves the flag alone.
    if (mode == Mode::Active || mode == Mode::Switch) flag = true;
    Refresh();
    SaveState();
}

void EscActionDisp::State(StateVisitor& _s) {
    // Branch mode saves what its gimmicks say now; the displays follow their flags after a restore.
    if (mode == Mode::Branch) {
        // A local, so a value restored from a save is dropped here; OnStateRestored then refreshes
        // from the gimmicks' own flags.
        bool solved = GimmicksSolved(gimmicks);
        _s.Bool(nullptr, solved, false);
        return;
    }
    _s.Bool(nullptr, flag, false);
}

} // namespace game
