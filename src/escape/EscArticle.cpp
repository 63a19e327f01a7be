/*
 * Answers taps on a room's articles and toggles. OnCreate ties each object's button to its
 * OnClick. An article's tap runs the action its mode picks, while a toggle's tap hands "on" to the
 * next toggle, and Refresh keeps isOn, the images and the touch area in step.
 */
#include "escape/EscArticle.h"

#include <algorithm>

#include "escape/EscActionView.h"
#include "escape/EscSystem.h"
#include "frame/Debug.h"

namespace game {

void SetupTapButton(engine::Component* _owner, std::function<void()> _onTap) {
    auto* button = _owner->GetComponent<engine::ui::Button>();
    if (!button) button = _owner->Object()->AddComponent<engine::ui::Button>();
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(_onTap));
    button->transition = engine::ui::Button::Transition::None;
    button->SetInteractable(true);
}

bool ViewConditionHolds(const std::vector<engine::Ref<EscActionView>>& _conditionView) {
    if (_conditionView.empty()) return true;
    auto* room = EscSystem::instance.get();
    EscActionView* active = room ? room->ActiveView() : nullptr;
    // Without the test of active, an unset entry would match while no view is active.
    return std::any_of(_conditionView.begin(), _conditionView.end(),
                       [&](const engine::Ref<EscActionView>& _v) { return _v.get() == active && active; });
}

void EscArticle::OnCreate() {
    engine::Ref<EscArticle> self(this);
    SetupTapButton(this, [self] {
        if (auto* a = self.get()) a->OnClick();
    });
}

void EscArticle::OnClick() {
    EscAction* run = nullptr;
    switch (mode) {
    case Mode::Action:
        run = action.get();
        break;
    case Mode::Branch:
        if (auto* g = gimmick.get()) run = g->flag ? trueAction.get() : falseAction.get();
        break;
    }
    // A thing that looks tappable answers every tap: with nothing to do now, the room's default line.
    if (!run)
        if (auto* room = EscSystem::instance.get()) run = room->inertAction.get();
    if (run) run->Execute();
}

void EscToggle::OnCreate() {
    engine::Ref<EscToggle> self(this);
    SetupTapButton(this, [self] {
        if (auto* t = self.get()) t->OnClick();
    });
    Refresh(isOn);
}

void EscToggle::Refresh(bool _isOn) {
    isOn = _isOn;
    for (auto& img : sameImages)
        if (auto* o = img.get()) o->SetActive(_isOn);
    // Other graphics keep taking taps while off; OnClick's isOn test drops those.
    if (auto* n = GetComponent<engine::ui::NullImage>()) n->raycastTarget = _isOn;
}

void EscToggle::OnClick() {
    if (!isOn || !ViewConditionHolds(conditionView)) return;
    // Off comes before the hand-over, so a toggle that names itself as next ends up on. With no
    // next toggle it stays off and ignores further taps.
    Refresh(false);
    if (auto* next = nextToggle.get()) {
        next->Refresh(true);
        if (auto* a = next->activeAction.get()) a->Execute();
        next->SaveState();
    }
    SaveState();
}

void EscToggle::State(StateVisitor& _s) {
    // Taken once, as taps and restores change isOn later: a toggle authored on and tapped off
    // still passes true here.
    if (authoredOn_ < 0) authoredOn_ = isOn ? 1 : 0;
    _s.Bool(nullptr, isOn, authoredOn_ == 1);
}

} // namespace game
