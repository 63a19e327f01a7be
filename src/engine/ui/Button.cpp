/*
 * Turns pointer events into onClick for a tappable control and tints its graphic to match. A press
 * only changes the look; the click event runs the action or, while the button is not interactable,
 * may keep one tap. SetInteractable then starts a routine that makes the kept tap, and OnDisable
 * clears the pressed, kept and ready flags.
 */
#include "engine/ui/Button.h"

#include "engine/core/Keys.h"
#include "engine/core/Log.h"

namespace engine::ui {

void Button::OnCreate() {
    if (!targetGraphic) targetGraphic.Reset(GetComponent<Graphic>());
    ApplyTint();
    for (auto& k : keys)
        if (KeyFromName(k) == KeyNone)
            Log::Error("unknown key [" + k + "] on button [" + Object()->Path() + "]");
}

FieldHint Button::KeysHint() {
    static const FieldHint::Words keyNames{
        "key", [](std::string_view _name) { return KeyFromName(_name) != KeyNone; }, KeyNames};
    return FieldHint::OneOf(keyNames);
}

bool Button::BoundTo(int _key) const {
    // An unknown name in keys also reads as KeyNone, so without this check it would match a query
    // for no key.
    if (_key == KeyNone) return false;
    for (auto& k : keys)
        if (KeyFromName(k) == _key) return true;
    return false;
}

void Button::OnEnable() {
    ready_ = interactable;
}

void Button::OnDisable() {
    pressed_ = false;
    kept_ = false;
    ready_ = false;
    ApplyTint();
}

void Button::SetInteractable(bool _value) {
    bool was = interactable;
    interactable = _value;
    if (_value && IsLive()) ready_ = true;
    ApplyTint();
    // A frame later, not now: the caller (a fade's last step) is still running and would refuse it.
    if (_value && !was && kept_ && IsLive()) StartRoutine(MakeKeptTap(), "KeptTap");
}

Routine Button::MakeKeptTap() {
    co_await wait::NextFrame();
    // The frame in between may have disabled the button, made it uninteractable again or brought a
    // tap of its own, which clears kept_.
    if (!kept_ || !interactable || !IsLive()) co_return;
    // Cleared before the handlers run, so one that turns interactable off and on again does not
    // start a second routine for the same tap.
    kept_ = false;
    onClick.Invoke();
}

void Button::ApplyTint() {
    auto* g = targetGraphic.get();
    if (!g) return;
    if (transition != Transition::ColorTint) {
        g->tint = Color::White();
        return;
    }
    g->tint = !interactable ? disabledColor : (pressed_ ? pressedColor : Color::White());
}

bool Button::OnPointerDown(const PointerEvent&) {
    if (!IsLive()) return false;
    pressed_ = interactable;
    ApplyTint();
    return true;
}

bool Button::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
    ApplyTint();
    return true;
}

bool Button::OnPointerClick(const PointerEvent&) {
    if (!IsLive()) return false;
    if (interactable) {
        // A tap of its own supersedes a kept one.
        kept_ = false;
        onClick.Invoke();
    } else if (keepTap && ready_) {
        kept_ = true;
    }
    return true;
}

} // namespace engine::ui
