/*
 * Keeps a slider, its value text and its default label at one rounding. Changes from the slider,
 * the default button and the start all pass through SetValue, which rounds by RoundDecimal and
 * writes the result to both the control and the text. The rounding works on decimal digits as
 * text, so the number and its label agree.
 */
#include "devtools/DebugSlider.h"

#include <cmath>

#include "engine/core/Numbers.h"
#include "engine/core/Owned.h"

namespace game {

void DebugSlider::Fields(engine::FieldVisitor& _v) {
    _v("slider", slider, engine::FieldHint{}.Note("the Slider shown; none: the one on this object"));
    _v("sliderText", sliderText, engine::FieldHint{}.Note("shows the value; none: the child named Value"));
    _v("defaultText", defaultText, engine::FieldHint{}.Note("shows defaultValue"));
    _v("round", round, engine::FieldHint::Range(0, 6).Note("decimals shown"));
    _v("minValue", minValue, engine::FieldHint{}.Note("the slider's left end"));
    _v("maxValue", maxValue, engine::FieldHint{}.Note("the slider's right end"));
    _v.Order("minValue", minValue, "maxValue", maxValue);
    _v("defaultValue", defaultValue, engine::FieldHint{}.Note("the value it starts at"));
}

// Splits the digits into those kept and the rest, then rounds the kept ones as a string. A value
// that is not finite counts as 0.
float DebugSlider::RoundDecimal(float _value, int _decimals, std::string* _text) {
    _decimals = std::clamp(_decimals, 0, 6);
    // The shortest decimal that reads back as the value: 0.35f is "0.35" here, not 0.3499999940...,
    // so its tie is seen as the tie the author typed.
    std::string digits = std::isfinite(_value) ? engine::FixedText(_value) : std::string("0");
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    auto dot = digits.find('.');
    std::string whole = dot == std::string::npos ? digits : digits.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
    // Padded so that the cuts below stay in range: 2 at one decimal has the fraction "0".
    frac.resize(std::max(frac.size(), size_t(_decimals)), '0');
    std::string kept = whole + frac.substr(0, size_t(_decimals));
    std::string rest = frac.substr(size_t(_decimals));
    bool up = false;
    // 0.35 at one decimal keeps "03" with "5" left, a tie; 3 is odd, so it goes up to 0.4. 0.25
    // keeps "02" and stays 0.2, while 0.251 is past the tie and becomes 0.3.
    if (!rest.empty() && rest[0] > '5')
        up = true;
    else if (!rest.empty() && rest[0] == '5')
        up = rest.find_first_not_of('0', 1) != std::string::npos || (kept.back() - '0') % 2 == 1;
    // Carries through the nines: 9.96 at one decimal keeps "99", turns to "00" and gains a leading
    // 1, which reads 10.0.
    if (up) {
        int i = int(kept.size()) - 1;
        for (; i >= 0 && kept[size_t(i)] == '9'; --i)
            kept[size_t(i)] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[size_t(i)];
    }
    // Counted after the carry, which may have added a digit.
    size_t wholeDigits = kept.size() - size_t(_decimals);
    std::string text = kept.substr(0, wholeDigits);
    if (_decimals > 0) text += "." + kept.substr(wholeDigits);
    // No minus sign before a zero: -0.04 at one decimal is "0.0".
    bool zero = text.find_first_not_of("0.") == std::string::npos;
    if (negative && !zero) text.insert(text.begin(), '-');
    if (_text) *_text = text;
    float rounded = 0;
    engine::ReadNumber(text, rounded);
    return rounded;
}

void DebugSlider::SetValue(float _value) {
    // The slider tells its change back: that is the value already being set.
    if (setting_) return;
    setting_ = true;
    std::string text;
    float value = RoundDecimal(_value, round, &text);
    if (auto* s = slider.get()) s->SetValue(value);
    if (auto* t = sliderText.get()) t->text = text;
    setting_ = false;
}

void DebugSlider::OnCreate() {
    // Laid out as the panel's sliders are: the control, its value and the default button's label.
    if (!slider)
        if (auto* o = Object()->FindChild("Slider")) slider = o->GetComponent<engine::ui::Slider>();
    if (!sliderText)
        if (auto* o = Object()->FindChild("Value")) sliderText = o->GetComponent<engine::ui::Text>();
    if (!defaultText)
        if (auto* o = Object()->FindPath("DefaultButton/Text"))
            defaultText = o->GetComponent<engine::ui::Text>();
    // The range and the listener go in before SetDefaultValue; the change the slider then reports
    // is stopped by setting_.
    if (auto* s = slider.get()) {
        s->minValue = minValue;
        s->maxValue = maxValue;
        s->onValueChanged.AddListener(engine::Owned(this, [this](float _v) { SetValue(_v); }));
    }
    if (auto* t = defaultText.get()) RoundDecimal(defaultValue, round, &t->text);
    SetDefaultValue();
}

} // namespace game
