/*
 * Fills in the two message dialogs and turns a tap into one callback that runs after the window
 * has closed. Open stores the callback, Refresh sets the texts and makes the buttons usable, and
 * the base class pops the panel open. A tap only records the answer and starts the closing; when
 * the animation ends, Closed takes the callback out and calls it. GeneralRoot at the end gives
 * access to the shared pair of dialogs.
 */
#include "ui/DialogMessage.h"

namespace game {

namespace {
// These two helpers pass over references that aren't set, so a dialog can be laid out without a
// title or a backdrop button.
void SetText(const engine::Ref<engine::ui::Text>& _t, const std::string& _s) {
    if (auto* t = _t.get()) t->text = _s;
}
void SetInteractable(const engine::Ref<engine::ui::Button>& _b, bool _on) {
    if (auto* b = _b.get()) b->SetInteractable(_on);
}
} // namespace

// ---- DialogMessageOK

void DialogMessageOK::Fields(engine::FieldVisitor& _v) {
    DialogBase::Fields(_v);
    _v("title", title, engine::FieldHint{}.Note("where the title is shown"));
    _v("message", message, engine::FieldHint{}.Note("where the message is shown"));
    _v("buttonText", buttonText, engine::FieldHint{}.Note("the OK button's label"));
    _v("objTitle", objTitle,
       engine::FieldHint{}.Note("the title's frame, hidden when the dialog is opened without a title"));
    _v("okSE", okSE, engine::FieldHint::Names("sound").Note("the effect played when OK is tapped"));
    _v("buttonOK", buttonOK, engine::FieldHint{}.Note("the OK button"));
    _v("enableBezelOK", enableBezelOK, engine::FieldHint{}.Note("a tap on the backdrop answers OK too"));
    _v("buttonBezel", buttonBezel, engine::FieldHint{}.Note("the backdrop's button"));
}

void DialogMessageOK::Open(const std::string& _message, std::function<void()> _callback) {
    // The empty title makes Refresh hide the title's frame, and the button gets the fixed label
    // for "close".
    Open("", _message, "閉じる", std::move(_callback));
}

void DialogMessageOK::Open(const std::string& _title, const std::string& _message,
                           std::function<void()> _callback) {
    Open(_title, _message, "閉じる", std::move(_callback));
}

void DialogMessageOK::Open(const std::string& _title, const std::string& _message, const std::string& _button,
                           std::function<void()> _callback) {
    // The shorter overloads end up here. A callback still waiting from an earlier opening is
    // replaced and won't be called.
    callback = std::move(_callback);
    Refresh(_title, _message, _button);
    DialogBase::Open();
}

void DialogMessageOK::Refresh(const std::string& _title, const std::string& _message,
                              const std::string& _button) {
    // Without this reset, the answer to the previous opening would make OnClickOK ignore every
    // tap.
    answered_ = false;
    SetInteractable(buttonOK, true);
    // Set on each opening, because Close turns the backdrop's button off whatever the option says.
    SetInteractable(buttonBezel, enableBezelOK);
    SetText(title, _title);
    SetText(message, _message);
    SetText(buttonText, _button);
    // Switched both ways, so a frame hidden by an opening without a title comes back for the next
    // one that has a title.
    if (auto* o = objTitle.get()) o->SetActive(!_title.empty());
}

void DialogMessageOK::OnClickOK() {
    // One opening, one answer: a second tap while it closes (a double tap, the backdrop) is no answer.
    if (answered_) return;
    answered_ = true;
    if (!okSE.empty()) PlayDialogSE(okSE);
    // The callback isn't called from the tap: Close starts the animation, and Closed calls it when
    // that ends.
    Close();
}

void DialogMessageOK::OnClickBezel() {
    if (enableBezelOK) OnClickOK();
}

void DialogMessageOK::Close() {
    // Turned off before the animation starts, so the shrinking window takes no more taps; Refresh
    // turns them on again.
    SetInteractable(buttonOK, false);
    SetInteractable(buttonBezel, false);
    StartRoutine(CloseAnim(), "CloseAnim");
}

void DialogMessageOK::Closed() {
    // Taken before the call: the callback may open this dialog again with a new one.
    if (auto cb = std::move(callback)) {
        // A moved-from std::function may still hold something, so it is emptied explicitly and a
        // later close can't run the same callback again. The call comes last because it may store
        // a new callback here, which clearing afterwards would lose.
        callback = nullptr;
        cb();
    }
}

// ---- DialogMessageYesNo

void DialogMessageYesNo::Fields(engine::FieldVisitor& _v) {
    DialogBase::Fields(_v);
    _v("title", title, engine::FieldHint{}.Note("where the question's title is shown"));
    _v("message", message, engine::FieldHint{}.Note("where the question is shown"));
    _v("objTitle", objTitle,
       engine::FieldHint{}.Note("the title's frame, hidden when the dialog is opened without a title"));
    _v("yesSE", yesSE, engine::FieldHint::Names("sound").Note("the effect played for yes"));
    _v("noSE", noSE, engine::FieldHint::Names("sound").Note("the effect played for no"));
    _v("buttonYes", buttonYes, engine::FieldHint{}.Note("answers yes"));
    _v("buttonNo", buttonNo, engine::FieldHint{}.Note("answers no"));
    _v("enableBezelButton", enableBezelButton,
       engine::FieldHint{}.Note("a tap on the backdrop answers too (see bezelButtonYes)"));
    _v("bezelButtonYes", bezelButtonYes,
       engine::FieldHint{}.Note("the backdrop's answer: true yes, false no"));
    _v("buttonBezel", buttonBezel, engine::FieldHint{}.Note("the backdrop's button"));
}

void DialogMessageYesNo::Open(const std::string& _message, std::function<void(bool)> _callback) {
    Open("", _message, std::move(_callback));
}

void DialogMessageYesNo::Open(const std::string& _title, const std::string& _message,
                              std::function<void(bool)> _callback) {
    // Stored before the window opens, as in the OK dialog, and likewise in place of one not yet
    // called.
    callback = std::move(_callback);
    Refresh(_title, _message);
    DialogBase::Open();
}

void DialogMessageYesNo::Refresh(const std::string& _title, const std::string& _message) {
    answered_ = false;
    SetInteractable(buttonYes, true);
    SetInteractable(buttonNo, true);
    // The backdrop takes taps only if it is allowed to answer; the Yes and No buttons are turned
    // on in every case.
    SetInteractable(buttonBezel, enableBezelButton);
    SetText(title, _title);
    SetText(message, _message);
    if (auto* o = objTitle.get()) o->SetActive(!_title.empty());
}

void DialogMessageYesNo::OnClickYes() {
    Answer(true);
}

void DialogMessageYesNo::OnClickNo() {
    Answer(false);
}

void DialogMessageYesNo::Answer(bool _yes) {
    // One opening, one answer: the backdrop or a second tap during the closing changes nothing.
    if (answered_) return;
    answered_ = true;
    // Kept in a member because the callback gets it only after the closing animation, long after
    // this call has returned.
    clickYes = _yes;
    const std::string& se = _yes ? yesSE : noSE;
    if (!se.empty()) PlayDialogSE(se);
    Close();
}

void DialogMessageYesNo::OnClickBezel() {
    // The option is tested here as well as on the button, so a direct call does nothing when the
    // backdrop may not answer.
    if (!enableBezelButton) return;
    if (bezelButtonYes)
        OnClickYes();
    else
        OnClickNo();
}

// Starts the same routine under the same name as the base class, after turning off everything that
// could answer.
void DialogMessageYesNo::Close() {
    SetInteractable(buttonYes, false);
    SetInteractable(buttonNo, false);
    SetInteractable(buttonBezel, false);
    StartRoutine(CloseAnim(), "CloseAnim");
}

void DialogMessageYesNo::Closed() {
    if (auto cb = std::move(callback)) {
        // The same order as in the OK dialog: take the callback, empty the member, then call, so
        // the callback can ask the next question in this same dialog.
        callback = nullptr;
        cb(clickYes);
    }
}

// ---- GeneralRoot

DialogMessageOK* GeneralRoot::systemDialogOk() {
    // Null both when there is no GeneralRoot and when it has no dialog set, so callers must test
    // the result before opening it.
    auto* g = Instance();
    return g ? g->dialogOk.get() : nullptr;
}

DialogMessageYesNo* GeneralRoot::systemDialogYesNo() {
    auto* g = Instance();
    return g ? g->dialogYesNo.get() : nullptr;
}

} // namespace game
