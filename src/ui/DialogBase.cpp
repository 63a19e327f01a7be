/*
 * Runs the opening and closing of a modal window as routines that scale the panel over several
 * frames. Open starts OpenAnim, which waits for PopOpen; Close starts CloseAnim; each calls its
 * hook, Opened or Closed, near its end. Whether the dialog is open isn't stored but read from the
 * panel's active state, so the order in which panel, backdrop and hooks are handled matters.
 * Making room for the ad banner is the one part that keeps values from one opening to the next.
 */
#include "ui/DialogBase.h"

#include "ads/AdBannerManager.h"
#include "audio/AudioManager.h"
#include "engine/core/World.h"

namespace game {

using engine::wait::EndOfFrame;
using engine::wait::Finish;
using engine::wait::NextFrame;
using engine::wait::While;

void DialogBase::Fields(engine::FieldVisitor& _v) {
    _v("panel", panel, engine::FieldHint{}.Note("the window: shown while open, grown in and shrunk out"));
    _v("bezel", bezel, engine::FieldHint{}.Note("the dimmed backdrop shown with it"));
    _v("closeButton", closeButton, engine::FieldHint{}.Note("closes it"));
    _v("closeSE", closeSE, engine::FieldHint::Names("sound").Note("the effect played as it closes"));
    _v("adResize", adResize,
       engine::FieldHint{}.Note("move the panel down while the banner shows, each time it opens"));
}

// True from the moment the panel is shown until the closing pop has ended, so a dialog still
// shrinking counts as open. An inactive parent makes it false.
bool DialogBase::isOpen() const {
    return panel && panel->ActiveInHierarchy();
}

void DialogBase::ShowCloseButton(bool _show) {
    if (auto* b = closeButton.get()) b->Object()->SetActive(_show);
}

void DialogBase::SetPanelScale(float _s) {
    if (auto* p = panel.get()) p->localScale = {_s, _s, _s};
}

void DialogBase::Open() {
    // Done before the pop starts, so the panel already has its place and height when it appears.
    if (adResize) AdResize();
    StartRoutine(OpenAnim(), "OpenAnim");
}

void DialogBase::OnCreate() {
    // With the panel hidden first, isOpen is false and the base CloseAnim takes its branch without
    // an animation.
    HideAtOnce();
    Close();
}

void DialogBase::HideAtOnce() {
    if (auto* p = panel.get()) p->SetActive(false);
    if (auto* b = bezel.get()) b->Object()->SetActive(false);
}

void DialogBase::Close() {
    StartRoutine(CloseAnim(), "CloseAnim");
}

bool DialogBase::StepScale(float& _elapsed, float _from, float _to) {
    const float duration = 0.1f;
    _elapsed += GetWorld().GetTime().deltaTime;
    // The square makes the pop start slowly: after 0.05 s of 0.1 s it is a quarter done, so an
    // opening from 0.7 to 1 stands at 0.775. The cap at 1 lets a long frame end exactly on the
    // target instead of beyond it.
    float t = std::min(1.f, (_elapsed / duration) * (_elapsed / duration));
    SetPanelScale(_from + (_to - _from) * t);
    return _elapsed > duration;
}

engine::Routine DialogBase::OpenAnim() {
    // Under the opening's own name, so that stopping "OpenAnim" stops the pop as well.
    auto pop = StartRoutine(PopOpen(), "OpenAnim");
    co_await Finish(pop);
}

engine::Routine DialogBase::PopOpen() {
    // Hidden until the pop is over, so it can't be tapped while the panel is still growing.
    ShowCloseButton(false);
    if (auto* b = bezel.get()) b->Object()->SetActive(true);
    if (auto* p = panel.get()) p->SetActive(true);
    // Set before the first wait; otherwise the panel could show for a frame at the scale it was
    // left with.
    SetPanelScale(0.7f);
    float elapsed = 0;
    co_await NextFrame();
    for (;;) {
        if (StepScale(elapsed, 0.7f, 1.f)) {
            ShowCloseButton(true);
            Opened();
            co_await NextFrame();
            co_return;
        }
        co_await NextFrame();
    }
}

engine::Routine DialogBase::CloseAnim() {
    ShowCloseButton(false);
    if (!isOpen()) {
        // Nothing shown to animate (the close when created): closed at once, so that an opening
        // right after it is not undone when a pop that animates nothing ends.
        HideAtOnce();
        // The hook runs even though nothing was open, as when the dialog is created, so an
        // override must cope with having nothing to finish.
        Closed();
        co_return;
    }
    float elapsed = 0;
    co_await NextFrame();
    for (;;) {
        if (StepScale(elapsed, 1.f, 0.7f)) {
            // Hidden before the hook, so that isOpen is already false for a callback that asks or
            // opens the dialog again.
            if (auto* p = panel.get()) p->SetActive(false);
            Closed();
            co_await NextFrame();
            // Reopened from its own callback, the dialog keeps its backdrop: taps must not go through.
            if (auto* b = bezel.get(); b && !isOpen()) b->Object()->SetActive(false);
            co_return;
        }
        co_await NextFrame();
    }
}

void DialogBase::WaitCloseOpen(DialogBase* _dialog) {
    StartRoutine(ProcWaitCloseOpen(_dialog));
}

engine::Routine DialogBase::ProcWaitCloseOpen(engine::Ref<DialogBase> _dialog) {
    // The condition captures only a pointer to a local (see the note on waits in docs/engine.md).
    const engine::Ref<DialogBase>* other = &_dialog;
    // An empty reference ends the wait, so a null dialog means that this one opens without waiting
    // for another to close.
    co_await While([other] { return *other && (*other)->isOpen(); });
    co_await EndOfFrame();
    Open();
}

void DialogBase::OnClick_CloseButton() {
    if (!closeSE.empty()) PlayDialogSE(closeSE);
    Close();
}

void DialogBase::AdResize() {
    bool shown = AdBannerManager::IsShow();
    auto* p = panel.get();
    // resized tells whether the panel is lowered now. Only a change of the banner's state gets
    // past here, so opening twice under the same banner doesn't lower the panel twice.
    if ((shown && resized) || (!shown && !resized) || !p || !p->Rect()) return;
    auto& r = *p->Rect();
    float banner = AdBannerManager::BannerHeight();
    // A panel stretched over its parent's height only has its top edge moved; its bottom edge
    // stays.
    if (r.anchorMin.y == 0 && r.anchorMax.y == 1) {
        engine::Vec2 max = r.offsetMax();
        if (shown) {
            cacheOffsetY = max.y;
            r.SetOffsetMax({max.x, max.y - banner});
        } else {
            r.SetOffsetMax({max.x, cacheOffsetY});
        }
    } else if (shown) {
        cacheSizeH = r.sizeDelta.y;
        cachePosY = r.anchoredPosition.y;
        // A panel with its own height gets shorter by the banner and moves down by half of it.
        // With a centred pivot, height 600 at y 0 and a banner of 100 become 500 at -50: the top
        // falls from 300 to 200 and the bottom stays at -300.
        r.sizeDelta.y -= banner;
        r.anchoredPosition.y -= banner * 0.5f;
    } else {
        // The stored values are put back rather than the banner added again, so a banner height
        // that has changed since leaves no offset.
        r.sizeDelta.y = cacheSizeH;
        r.anchoredPosition.y = cachePosY;
    }
    resized = shown;
}

} // namespace game

namespace game {

void PlayDialogSE(const std::string& _name) {
    if (_name.empty() || _name == "None") return;
    AudioManager::PlaySE(_name);
}

} // namespace game
