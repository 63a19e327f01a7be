/*
 * Runs a puzzle in which two taps exchange the pieces of two slots, each slot drawing its piece by
 * switching on one of its own pictures. The first tap sets fromIndex; a second on another slot
 * starts SwapAnim, which glides the shown pictures across and hands over to EndSwap. Only EndSwap
 * exchanges the piece numbers, so the glide itself changes nothing that CheckFlag compares.
 * swapping_ shuts out further taps from the second tap until EndSwap clears it.
 */
#include "escape/gimmicks/EscSwapGimmick.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"
#include "escape/actions/ActionReport.h"

namespace game {

namespace {

// Where an object stands in its parent, as authored: restored exactly, whatever the layout did since.
engine::Vec2 PlaceOf(const engine::SceneObject* _o) {
    if (auto* r = _o->Rect()) return r->anchoredPosition;
    return {_o->localPosition.x, _o->localPosition.y};
}

// Without a rect the object's current z is kept, since PlaceOf records only x and y.
void PutAt(engine::SceneObject* _o, engine::Vec2 _place) {
    if (auto* r = _o->Rect())
        r->anchoredPosition = _place;
    else
        _o->localPosition = {_place.x, _place.y, _o->localPosition.z};
}

} // namespace

void EscGimmickSwap::OnCreate() {
    for (size_t i = 0; i < items.size(); ++i)
        WireButton(items[i].button, this, &EscGimmickSwap::OnClick_Plus, int(i));
    OnReset();
}

void EscGimmickSwap::OnEnable() {
    // Pieces kept where they stood may show the answer of a solve cut off when the puzzle was hidden.
    if (onReset)
        OnReset();
    else
        CheckFlag();
}

void EscGimmickSwap::OnReset() {
    fromIndex = -1;
    if (flag)
        SetAnswer();
    else
        SetInitial();
}

void EscGimmickSwap::SetInitial() {
    for (auto& s : items)
        s.variable = s.initial;
    Refresh();
}

void EscGimmickSwap::SetAnswer() {
    for (auto& s : items)
        s.variable = s.answer;
    Refresh();
}

void EscGimmickSwap::Refresh() {
    for (size_t i = 0; i < items.size(); ++i) {
        auto& s = items[i];
        const bool picked = int(i) == fromIndex;
        ShowIf(s.selectImage, picked);
        if (auto* anim = s.selectAnim.get()) anim->Play(picked ? "SwapSelected" : "SwapStop");
        // A piece outside the pictures, or an empty entry, shows nothing.
        for (size_t j = 0; j < s.images.size(); ++j)
            ShowIf(s.images[j], int(j) == s.variable);
    }
}

// Null when the slot's piece number has no picture; SwapAnim then moves only the other slot's
// picture.
engine::SceneObject* EscGimmickSwap::Shown(int _slot) const {
    const auto& s = items[size_t(_slot)];
    if (s.variable < 0 || size_t(s.variable) >= s.images.size()) return nullptr;
    return s.images[size_t(s.variable)].get();
}

void EscGimmickSwap::OnClick_Plus(int _index) {
    if (flag || swapping_ || _index < 0 || size_t(_index) >= items.size()) return;
    if (fromIndex >= 0 && _index != fromIndex) {
        const int from = fromIndex;
        swapping_ = true;
        engine::Ref<EscGimmickSwap> self(this);
        // Cut off (the puzzle hidden within the swap), the swap is completed at once: the player's
        // second tap counts, and nothing is left moving, displaced or switched off.
        StartRoutine(SwapAnim(from, _index, Undo([self, from, _index] {
                                  if (auto* g = self.get()) g->EndSwap(from, _index, false);
                              })),
                     "SwapAnim");
        return;
    }
    // With slot 2 picked up, tapping 2 again gives -1 and puts it down; with nothing picked up, it
    // becomes the pick.
    fromIndex = _index == fromIndex ? -1 : _index;
    Refresh();
}

void EscGimmickSwap::SetButtonsInteractable(bool _value) {
    for (auto& s : items)
        if (auto* b = s.button.get()) b->interactable = _value;
}

engine::Routine EscGimmickSwap::SwapAnim(int _from, int _to, Undo _finish) {
    SetButtonsInteractable(false);
    moved_.clear();
    engine::SceneObject* first = Shown(_from);
    engine::SceneObject* second = Shown(_to);
    const engine::Vec2 firstAt = first ? engine::ui::WorldPosition(first) : engine::Vec2{};
    const engine::Vec2 secondAt = second ? engine::ui::WorldPosition(second) : engine::Vec2{};
    // Opposite an empty slot the target is the picture's own start, so it stays still.
    if (first) moved_.push_back({first, firstAt, second ? secondAt : firstAt, PlaceOf(first)});
    // An object shown by both slots gets one entry, not two competing moves.
    if (second && second != first)
        moved_.push_back({second, secondAt, first ? firstAt : secondAt, PlaceOf(second)});
    PlaySound(swapSE);
    double elapsed = 0;
    co_await engine::wait::NextFrame();
    for (;;) {
        // Progress is the squared share of SwapTime: 0.15 s of 0.3 gives t = 0.25, and past 0.3
        // the clamp holds it at 1.
        elapsed += GetWorld().GetTime().deltaTime;
        // Starts slowly and speeds up.
        const float t = float(std::clamp((elapsed / SwapTime) * (elapsed / SwapTime), 0.0, 1.0));
        for (auto& m : moved_)
            if (auto* o = m.picture.get()) engine::ui::SetWorldPosition(o, m.from + (m.to - m.from) * t);
        // Tested after the move, so the last pass has already placed the pictures at t = 1.
        if (elapsed > SwapTime) break;
        co_await engine::wait::NextFrame();
    }
    // Marked done before EndSwap, so that the undo does not run it again and exchange the pieces
    // back.
    _finish.Done();
    EndSwap(_from, _to, true);
}

void EscGimmickSwap::EndSwap(int _from, int _to, bool _judge) {
    if (size_t(std::max(_from, _to)) < items.size())
        std::swap(items[size_t(_from)].variable, items[size_t(_to)].variable);
    fromIndex = -1;
    Refresh();
    // A cut-off swap is not judged here; OnEnable judges it at the next showing, unless onReset
    // restores the start pieces.
    if (_judge) CheckFlag();
    for (auto& m : moved_)
        if (auto* o = m.picture.get()) PutAt(o, m.anchored);
    moved_.clear();
    SetButtonsInteractable(true);
    swapping_ = false;
}

void EscGimmickSwap::CheckFlag() {
    // all_of is true for an empty list, so without this test a puzzle with no slots would solve
    // itself.
    if (flag || items.empty()) return;
    if (!std::all_of(items.begin(), items.end(), [](const SwapItem& _s) { return _s.variable == _s.answer; }))
        return;
    StartSolveEffect(0.5, false);
}

} // namespace game
