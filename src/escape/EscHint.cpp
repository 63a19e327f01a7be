/*
 * Picks the first hint in order that is not done and shows its text, either whole or in levels
 * bought with rewarded videos. In the levelled dialog, Open settles which hint and level apply,
 * and Refresh puts that level on screen through ShowMessage. A tap on the ad button goes from
 * OnClickAd to TakeAnswer, which raises the level or reports the failure, then refreshes. hintLv
 * belongs to nowHint, so the two must change together.
 */
#include "escape/EscHint.h"

#include <algorithm>

#include "ads/AdRewardManager.h"
#include "engine/core/Owned.h"
#include "escape/actions/ActionReport.h"
#include "escape/actions/EscFlowActions.h"
#include "escape/gimmicks/EscGimmick.h"
#include "frame/Debug.h"
#include "ui/DialogMessage.h"

namespace game {

namespace {
void ShowObject(const engine::Component* _c, bool _show) {
    if (_c) _c->Object()->SetActive(_show);
}
} // namespace

// ---- hints

bool EscHint::IsSolved() const {
    // A newly made hint holds one empty gimmick entry, so it passes this test and counts as done;
    // only clearing both lists gives a hint that is never done.
    if (gimmicks.empty() && actions.empty()) return false;
    for (auto& g : gimmicks)
        if (g && !g->flag) return false;
    // Entries that are not EscActionOnce are passed over, so a hint naming nothing but repeatable
    // actions counts as done.
    for (auto& a : actions)
        if (auto* once = dynamic_cast<const EscActionOnce*>(a.get()); once && !once->flag) return false;
    return true;
}

bool EscHint::SolvedFromTheStart() const {
    if (gimmicks.empty() && actions.empty()) return false;
    return std::none_of(gimmicks.begin(), gimmicks.end(), [](auto& _g) { return bool(_g); }) &&
           std::none_of(actions.begin(), actions.end(),
                        [](auto& _a) { return dynamic_cast<const EscActionOnce*>(_a.get()) != nullptr; });
}

// ---- the plain dialog

void EscHintDialog::OnCreate() {
    Collect<EscHint>();
    for (auto& h : hints)
        h->Object()->SetActive(false);
    Close();
}

bool EscHintDialog::isOpen() const {
    auto* p = panel.get();
    return p && p->ActiveInHierarchy();
}

void EscHintDialog::ShowPanel(bool _show) {
    ShowObject(bezel.get(), _show);
    ShowIf(panel, _show);
}

EscHint* EscHintDialog::CurrentHint() const {
    for (auto& h : hints)
        if (auto* hint = h.get(); hint && !hint->IsSolved()) return hint;
    return nullptr;
}

void EscHintDialog::Open() {
    if (!BeginShow(Object()->Path())) return;
    ShowPanel(true);
    auto* t = text.get();
    if (!t) return;
    auto* hint = CurrentHint();
    t->text = hint ? hint->message : std::string();
}

void EscHintDialog::Close() {
    ShowPanel(false);
    EndShow();
}

// ---- the levelled dialog

void EscHintAdDialog::OnCreate() {
    Collect<EscHintAd>();
    Close();
}

void EscHintAdDialog::Open() {
    // Must come first: when the dialog cannot show, nothing of the room has been put away yet.
    if (!BeginShow(Object()->Path())) return;
    if (auto* room = EscSystem::instance.get()) {
        room->SetButtonsActive(false);
        ShowIf(room->itemRoot, false);
        hidRoom_ = true;
    }
    ShowPanel(true);
    if (auto* t = text.get()) t->text.clear();
    // The cast holds because OnCreate collects only EscHintAd into hints.
    auto* current = static_cast<EscHintAd*>(CurrentHint());
    // Compared before nowHint is overwritten: the same hint reopened at level 2 still shows
    // messages[2], another one starts at level 0. With every hint done, current is null, which
    // leaves an empty text and no ad button.
    if (current != nowHint.get()) hintLv = 0;
    nowHint = current;
    Refresh();
}

void EscHintAdDialog::Close() {
    ShowPanel(false);
    EndShow();
    // Only what this dialog put away comes back: closed while closed, it leaves the room as it is.
    if (!std::exchange(hidRoom_, false)) return;
    if (auto* room = EscSystem::instance.get()) {
        room->SetButtonsActive(true);
        ShowIf(room->itemRoot, true);
    }
}

void EscHintAdDialog::Refresh() {
    if (auto* t = text.get()) t->text.clear();
    if (auto* t = scrollText.get()) t->text.clear();
    auto* hint = nowHint.get();
    ShowMessage(hint ? hint->GetMessage(hintLv) : std::string());
    // With three messages the button shows at levels 0 and 1 and is gone at level 2, which keeps
    // hintLv within the list.
    ShowObject(adButton.get(), hint && hint->ExistHint(hintLv + 1));
}

void EscHintAdDialog::ShowMessage(const std::string& _message) {
    // Counts written line breaks only, not lines wrapped by the layout. With a limitLine of 10,
    // nine breaks make ten lines and stay in the plain text; a tenth break moves the hint to the
    // scroll area.
    const auto lines = std::count(_message.begin(), _message.end(), '\n') + 1;
    const bool scroll = lines > limitLine;
    if (scroll) {
        if (auto* t = scrollText.get()) t->text = "\n" + _message + "\n";
        ScrollToTop();
        // The layout pass sizes the text anew this frame: the top once more when it has.
        if (IsLive()) StartRoutine(ScrollTopAfterLayout(), "ScrollTop");
    } else if (auto* t = text.get()) {
        t->text = _message;
    }
    ShowObject(text.get(), !scroll);
    ShowIf(scrollArea, scroll);
}

void EscHintAdDialog::ScrollToTop() {
    // The position set below is a fraction of the content's height, so the content is sized to the
    // new text first; 1 is the top.
    if (auto* fitter = contentFitter.get()) fitter->ApplyLayout();
    if (auto* s = scrollRect.get()) {
        s->StopMovement();
        s->SetVerticalNormalizedPosition(1);
    }
}

engine::Routine EscHintAdDialog::ScrollTopAfterLayout() {
    co_await engine::wait::EndOfFrame();
    ScrollToTop();
}

void EscHintAdDialog::SetButtonsInteractable(bool _value) {
    if (auto* b = closeButton.get()) b->interactable = _value;
    if (auto* b = adButton.get()) b->interactable = _value;
}

void EscHintAdDialog::OnClickAd() {
    if (!nowHint || WaitingForAd()) return;
    // Nothing of the dialog or the room takes a tap until the answer is in.
    SetButtonsInteractable(false);
    adBlock_.Hold(true);
    ShowIf(loadingAd, true);
    adPending_ = true;
    AdRewardManager::PlayAd(engine::Owned(this, [this](bool _watched) {
        // Clears the flag as it tests it, so a second call for the same video cannot raise the
        // level twice.
        if (!std::exchange(adPending_, false)) return; // answered already
        if (!IsLive()) {
            TakeAnswer(_watched);
            return;
        }
        engine::Ref<EscHintAdDialog> self(this);
        // Cut off before it took the answer (the dialog hidden), it takes it at once.
        StartRoutine(AdAnswered(_watched, Undo([self, _watched] {
                                    if (auto* d = self.get()) d->TakeAnswer(_watched);
                                })),
                     "AdAnswered");
    }));
}

engine::Routine EscHintAdDialog::AdAnswered(bool _watched, Undo _cut) {
    co_await engine::wait::EndOfFrame();
    // Disarms the fallback before the answer is taken here; otherwise it would be taken again when
    // the routine ends.
    _cut.Done();
    TakeAnswer(_watched);
}

void EscHintAdDialog::TakeAnswer(bool _watched) {
    ShowIf(loadingAd, false);
    adBlock_.Hold(false);
    if (_watched) {
        ++hintLv;
        SetButtonsInteractable(true);
        Refresh();
        return;
    }
    // The level stays as it was. The buttons remain off until the OK dialog calls back, though the
    // touch block is already released.
    auto* room = EscSystem::instance.get();
    DialogMessageOK* ok = room && room->dialogOK ? room->dialogOK.get() : GeneralRoot::systemDialogOk();
    auto again = [this] {
        SetButtonsInteractable(true);
        Refresh();
    };
    if (!ok) {
        Debug::LogWarning("no OK dialog to say the video could not be played");
        again();
        return;
    }
    ok->Open(AdFailedMessage, engine::Owned(this, again));
}

} // namespace game
