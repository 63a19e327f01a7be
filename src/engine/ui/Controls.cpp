/*
 * Holds the state changes behind a toggle, a slider and a text field, with helpers that measure
 * and cut UTF-8 text in UTF-16 units. Input handlers go through one setter per control, which
 * stores the value and refreshes the visuals before raising the change event, so listeners find
 * the new state in place. The text field keeps the uncommitted composition apart from its text and
 * tells the UiSystem when it gains or gives up focus.
 */
#include "engine/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {
// Length in bytes of the UTF-8 sequence that starts with this byte.
size_t SeqLen(unsigned char _c) {
    if (_c < 0x80) return 1;
    if ((_c >> 5) == 0x6) return 2;
    if ((_c >> 4) == 0xE) return 3;
    if ((_c >> 3) == 0x1E) return 4;
    return 1; // a stray byte counts as one unit
}
} // namespace

size_t Utf16Length(const std::string& _s) {
    size_t units = 0;
    for (size_t i = 0; i < _s.size();) {
        size_t n = SeqLen(static_cast<unsigned char>(_s[i]));
        // A four-byte sequence is a surrogate pair in UTF-16: "a" followed by an emoji of that
        // length is 5 bytes but 3 units.
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

std::string CutToUtf16(const std::string& _s, size_t _max) {
    size_t units = 0, i = 0;
    while (i < _s.size()) {
        size_t n = SeqLen(static_cast<unsigned char>(_s[i]));
        size_t u = n == 4 ? 2 : 1;
        // Stops before a character that does not fit whole, so a pair is not split: with a limit
        // of 2, "a" and a four-byte emoji are cut to "a".
        if (units + u > _max) break;
        units += u;
        i += n;
    }
    return _s.substr(0, std::min(i, _s.size()));
}

// ---- Toggle

void Toggle::Refresh() {
    if (auto* g = graphic.get()) g->SetActive(isOn);
}

void Toggle::SetIsOn(bool _value, bool _notify) {
    if (isOn == _value) return;
    isOn = _value;
    Refresh();
    if (_notify) onValueChanged.Invoke(isOn);
}

bool Toggle::OnPointerClick(const PointerEvent&) {
    if (!IsLive()) return false;
    if (interactable) SetIsOn(!isOn);
    return true;
}

// ---- Slider

float Slider::NormalizedValue() const {
    // Equal ends would divide by zero; the fill is then empty and the knob sits at the left.
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetValue(float _value, bool _notify) {
    // std::clamp needs the lower bound first, and the ends may be set in reverse. NormalizedValue
    // copes with that too: from 10 to 0, a value of 8 gives -2 / -10 = 0.2.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float v = std::clamp(_value, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value;
    // Stored and refreshed even when unchanged, because OnCreate relies on this call to place the
    // fill and the knob.
    value = v;
    Refresh();
    if (changed && _notify) onValueChanged.Invoke(value);
}

void Slider::Refresh() {
    float n = NormalizedValue();
    if (auto* f = fillRect.get(); f && f->Rect()) {
        f->Rect()->anchorMax.x = n;
    }
    if (auto* h = handleRect.get(); h && h->Rect()) {
        auto* r = h->Rect();
        r->anchorMin.x = n;
        r->anchorMax.x = n;
        // The knob stays on the track: its left edge on the track's left end at the minimum, its right
        // edge on the right end at the maximum (centred on the value, it would pass each by half its width).
        r->anchoredPosition.x = (r->pivot.x - n) * r->sizeDelta.x;
    }
}

void Slider::SetFromScreen(Vec2 _p) {
    Rect r = PlacementOf(Object()).ScreenRect();
    if (r.width <= 0) return;
    // The knob's centre follows the finger over the span it can travel.
    float knob = 0;
    if (auto* h = handleRect.get(); h && h->Rect()) knob = std::max(0.f, PlacementOf(h).ScreenRect().width);
    float span = r.width - knob;
    // On a track 300 wide with a knob of 40 the span is 260, so a touch 150 from the left gives
    // (150 - 20) / 260 = 0.5. A knob as wide as the track leaves no span, and the whole width is
    // used instead.
    float n = span > 0 ? (_p.x - r.x - knob * 0.5f) / span : (_p.x - r.x) / r.width;
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.f, 1.f));
}

bool Slider::OnPointerDown(const PointerEvent& _e) {
    if (!IsLive()) return false;
    if (interactable) SetFromScreen(_e.position);
    return true;
}

bool Slider::OnDrag(const PointerEvent& _e) {
    if (!IsLive() || !interactable) return false;
    SetFromScreen(_e.position);
    return true;
}

// ---- InputField

void InputField::Refresh() {
    if (auto* t = textComponent.get()) t->text = text + composition_;
    if (auto* p = placeholder.get()) p->SetActive(text.empty() && composition_.empty());
}

void InputField::SetText(const std::string& _text, bool _notify) {
    std::string t = characterLimit > 0 ? CutToUtf16(_text, size_t(characterLimit)) : _text;
    bool changed = t != text;
    text = t;
    Refresh();
    if (changed && _notify) onValueChanged.Invoke(text);
}

void InputField::Focus() {
    if (focused_ || !IsLive() || !interactable) return;
    focused_ = true;
    if (auto* ui = GetWorld().GetSystem<UiSystem>()) ui->SetFocus(this);
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared before ClearFocus and the event, so a call back into EndEdit from either returns at
    // the check above and the edit ends once.
    focused_ = false;
    // Text still being composed is dropped here; onEndEdit gets only what was committed.
    composition_.clear();
    Refresh();
    if (auto* ui = GetWorld().GetSystem<UiSystem>()) ui->ClearFocus(this);
    onEndEdit.Invoke(text);
}

void InputField::InsertText(const std::string& _utf8) {
    if (!focused_) return;
    // The committed text takes the composition's place; left in, it would be shown a second time
    // after the text.
    composition_.clear();
    SetText(text + _utf8);
}

void InputField::SetComposition(const std::string& _utf8) {
    if (!focused_) return;
    composition_ = _utf8;
    Refresh();
}

void InputField::Backspace() {
    if (!focused_ || text.empty()) return;
    size_t i = text.size() - 1;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte, so a whole code point goes:
    // for "é", stored as C3 A9, both bytes are removed.
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        --i;
    SetText(text.substr(0, i));
}

void InputField::OnDisable() {
    EndEdit();
}

bool InputField::OnPointerClick(const PointerEvent&) {
    if (!IsLive()) return false;
    Focus();
    return true;
}

} // namespace engine::ui
