/*
 * Runs small scene components that blink, switch, size or toggle other objects, and one that draws
 * a number with pictures. Their targets are held as Refs, and the loops over them skip empty
 * entries. UIBlinker collects colours when created, then runs one named routine between enable and
 * disable, while the button and toggle helpers subscribe once at creation and act from the event.
 * In UIGameObjectList a key is first turned into an index, so both kinds of lookup end in the same
 * bounds check.
 */
#include "ui/UIHelpers.h"

#include <algorithm>
#include <cstdlib>

#include "audio/AudioManager.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "frame/Debug.h"

namespace game {

using engine::wait::NextFrame;
using engine::wait::Seconds;

// ---- UIBlinker

void UIBlinker::OnCreate() {
    // Colours are collected here only if setAlpha is already on; switching it on later leaves
    // Fading with no graphics.
    if (!setAlpha) return;
    targetGraphics.clear();
    targetCaches.clear();
    for (auto& t : targets) {
        auto* g = t ? t->GetComponent<engine::ui::Graphic>() : nullptr;
        // A target without a Graphic still gets a slot (null, with black as filler), so index i
        // means the same target in both lists.
        targetGraphics.emplace_back(g);
        targetCaches.push_back(g ? g->color : engine::Color::Black());
    }
}

// Climbs from the blinker's own object to the root and compares each step with the targets. It
// only warns, and the path is left empty outside developer mode.
void UIBlinker::OnFirstFrame() {
    // A target that holds the blinker would stop it when switched off.
    for (auto* o = Object(); o; o = o->Parent())
        for (auto& t : targets)
            if (t.get() == o)
                Debug::LogWarning("UIBlink can't select parent object. path[" +
                                  (Debug::IsDeveloperMode() ? o->Path() : std::string()) + "]");
}

void UIBlinker::OnEnable() {
    if (targets.empty()) return;
    // setAlpha is read once per enable, so a change while blinking does not swap the running
    // routine.
    StartRoutine(setAlpha ? Fading() : Switching(), "Blink");
}

void UIBlinker::OnDisable() {
    StopRoutine("Blink");
}

// Loops until OnDisable stops it by name. Each start begins with the shown half, which brings back
// targets that an earlier stop left hidden.
engine::Routine UIBlinker::Switching() {
    for (;;) {
        for (auto& t : targets)
            if (t) t->SetActive(true);
        co_await Seconds(showTime);
        for (auto& t : targets)
            if (t) t->SetActive(false);
        co_await Seconds(hideTime);
    }
}

// Works from the cached colour, not the current one, so repeated steps don't compound. With a
// cached alpha of 0.8, step 3 gives 0.8 * 7 / 10 = 0.56 going out and 0.24 coming in. Red, green
// and blue are written back too, so a colour set elsewhere meanwhile is lost.
void UIBlinker::SetAlphaStep(int _k, bool _out) {
    for (size_t i = 0; i < targetGraphics.size(); ++i) {
        auto* g = targetGraphics[i].get();
        if (!g) continue;
        engine::Color c = targetCaches[i];
        c.a = c.a * float(_out ? 10 - _k : _k) / 10.f;
        g->color = c;
    }
}

engine::Routine UIBlinker::Fading() {
    if (targetGraphics.empty()) {
        Debug::LogWarning("no targets alpha blink.");
        co_return;
    }
    for (;;) {
        co_await Seconds(showTime);
        // One step per frame: a fade takes ten frames, on top of the waits. Step 10 going out
        // reaches alpha 0, and step 10 coming in restores the cached alpha exactly.
        for (int k = 1; k <= 10; ++k) {
            SetAlphaStep(k, true);
            co_await NextFrame();
        }
        co_await Seconds(hideTime);
        for (int k = 1; k <= 10; ++k) {
            SetAlphaStep(k, false);
            co_await NextFrame();
        }
    }
}

// ---- UIButtonSE

void UIButtonSE::OnCreate() {
    // An assigned button wins; otherwise the one on this object is used, and with neither there is
    // no subscription.
    if (!button) button.Reset(GetComponent<engine::ui::Button>());
    auto* b = button.get();
    if (!b) return;
    // The listener holds a Ref and checks it on each click, because the button may outlive this
    // component.
    engine::Ref<UIButtonSE> self(this);
    b->onClick.AddListener([self] {
        if (auto* s = self.get()) s->PlaySEEvent();
    });
}

void UIButtonSE::PlaySEEvent() {
    AudioManager::PlaySE(seName, seVolume);
}

// ---- UIGameObjectList

int UIGameObjectList::IndexOf(const std::string& _key) const {
    // The first match wins if a key occurs twice; -1 means not found, and the index overloads
    // reject it.
    for (size_t i = 0; i < gameObjects.size(); ++i)
        if (gameObjects[i].key == _key) return int(i);
    return -1;
}

void UIGameObjectList::Change(int _index) {
    // A disabled list or an index out of range changes nothing, so the earlier choice stays both
    // recorded and shown.
    if (!Enabled() || _index < 0 || _index >= int(gameObjects.size())) return;
    m_currentIndex = _index;
    for (size_t i = 0; i < gameObjects.size(); ++i)
        if (auto* o = gameObjects[i].gameObject.get()) o->SetActive(int(i) == _index);
}

void UIGameObjectList::Change(const std::string& _key) {
    if (!Enabled()) return;
    int i = IndexOf(_key);
    if (i >= 0) Change(i);
}

std::string UIGameObjectList::currentKey() const {
    return m_currentIndex >= 0 && m_currentIndex < int(gameObjects.size()) ? gameObjects[m_currentIndex].key
                                                                           : "";
}

void UIGameObjectList::Display(int _index, bool _disp) {
    if (!Enabled()) return;
    // Touches one entry and leaves m_currentIndex alone, so several entries can be visible
    // together.
    if (auto* o = Get(_index)) o->SetActive(_disp);
}

void UIGameObjectList::Display(const std::string& _key, bool _disp) {
    if (!Enabled()) return;
    if (auto* o = Get(_key)) o->SetActive(_disp);
}

bool UIGameObjectList::IsDisplay(int _index) const {
    auto* o = Get(_index);
    return o && o->ActiveInHierarchy();
}

bool UIGameObjectList::IsDisplay(const std::string& _key) const {
    auto* o = Get(_key);
    return o && o->ActiveInHierarchy();
}

bool UIGameObjectList::Contains(const std::string& _key) const {
    return IndexOf(_key) >= 0;
}
bool UIGameObjectList::Contains(int _index) const {
    return _index >= 0 && _index < int(gameObjects.size());
}

engine::SceneObject* UIGameObjectList::Get(int _index) const {
    return Contains(_index) ? gameObjects[_index].gameObject.get() : nullptr;
}

engine::SceneObject* UIGameObjectList::Get(const std::string& _key) const {
    // An unknown key arrives as -1, fails Contains and yields nullptr.
    return Get(IndexOf(_key));
}

bool UIGameObjectList::Add(const std::string& _key, engine::SceneObject* _go) {
    if (Contains(_key)) return false;
    gameObjects.push_back({_key, engine::Ref<engine::SceneObject>(_go)});
    return true;
}

bool UIGameObjectList::Remove(int _index) {
    if (!Contains(_index)) return false;
    // Later entries move down one index; the removed entry's object is neither hidden nor
    // destroyed here.
    gameObjects.erase(gameObjects.begin() + _index);
    return true;
}

bool UIGameObjectList::Remove(const std::string& _key) {
    return Remove(IndexOf(_key));
}

// ---- UIImageValue

void UIImageValue::Fields(engine::FieldVisitor& _v) {
    _v("minValue", minValue,
       engine::FieldHint{}.Note("the smallest number shown; a smaller value shows this"));
    _v("maxValue", maxValue, engine::FieldHint{}.Note("the largest number shown; a larger value shows this"));
    _v.Order("minValue", minValue, "maxValue", maxValue);
    _v("showPlus", showPlus, engine::FieldHint{}.Note("put spritePlus before a number above 0"));
    _v("showPlusMinus", showPlusMinus, engine::FieldHint{}.Note("put spritePlusMinus before 0"));
    _v("showComma", showComma,
       engine::FieldHint{}.Note("show commas every three digits (the commas list, lowest first)"));
    _v("zeroSuppress", zeroSuppress,
       engine::FieldHint{}.Note("leave out leading zeros; false fills every digit image"));
    _v("align", align,
       engine::FieldHint{}.Note("where the digits line up: Right, Center or Left of the first image's place; "
                                "None leaves them as authored"));
    _v("setSizeDelta", setSizeDelta, engine::FieldHint{}.Note("size this object to the digits shown"));
    _v("spacing", spacing, engine::FieldHint{}.Note("units between two digits"));
    _v("images", images, engine::FieldHint{}.Note("the digit Images, ones first, then tens, ..."));
    _v("commas", commas, engine::FieldHint{}.Note("the comma Images, the thousands' first"));
    _v("spriteNumbers", spriteNumbers,
       engine::FieldHint::Asset().Note("the pictures of the digits 0 to 9, in order"));
    _v("spriteMinus", spriteMinus, engine::FieldHint::Asset().Note("the picture of the minus sign"));
    _v("spritePlus", spritePlus, engine::FieldHint::Asset().Note("the picture of the plus sign (showPlus)"));
    _v("spritePlusMinus", spritePlusMinus,
       engine::FieldHint::Asset().Note("the picture shown before 0 (showPlusMinus)"));
}

void UIImageValue::SetValue(int _value) {
    // The first image is required: its height is read below, and a list with at least one entry
    // keeps n - 1 from wrapping round.
    if (images.empty() || !images[0]) return;
    rawValue = _value;
    // std::clamp needs minValue <= maxValue, otherwise its behaviour is undefined. rawValue keeps
    // the number as it was given.
    m_value = std::clamp(_value, minValue, maxValue);
    long a = std::labs(long(m_value));
    auto show = [](const engine::Ref<engine::ui::Image>& _img, bool _on) {
        if (auto* i = _img.get()) i->Object()->SetActive(_on);
    };
    // Everything is hidden first, so that images left from a longer number or an earlier sign
    // don't linger.
    for (auto& i : images)
        show(i, false);
    for (auto& c : commas)
        show(c, false);
    size_t n = 0;
    for (size_t i = 0; i < images.size(); ++i) {
        // An empty slot still uses up its digit: 123 without a tens image shows the 3 and the 1 in
        // their own places.
        if (auto* img = images[i].get()) {
            img->Object()->SetActive(true);
            // The length check keeps the index, 0 to 9, inside the list; with another length the
            // images keep their sprites.
            if (spriteNumbers.size() == 10) img->sprite = spriteNumbers[size_t(a % 10)];
        }
        // n counts the places in use. Digits beyond the last image are dropped: 1234 on three
        // images shows 234.
        n = i + 1;
        if ((!zeroSuppress && a < 10) || i + 1 == images.size()) break;
        a /= 10;
    }
    const std::string* sign = nullptr;
    if (m_value < 0)
        sign = &spriteMinus;
    else if (showPlus && m_value > 0)
        sign = &spritePlus;
    else if (showPlusMinus && m_value == 0)
        sign = &spritePlusMinus;
    if (sign) {
        // The sign goes in the place above the digits, or over the top one if no image is left:
        // -45 puts the minus in images[2] of three, but in images[1] of two, covering the 4.
        if (n < images.size()) ++n;
        if (auto* img = images[n - 1].get()) {
            img->Object()->SetActive(true);
            img->sprite = *sign;
        }
    }
    if (showComma)
        for (size_t k = 0; k < commas.size(); ++k)
            if (3 * (k + 1) < n) show(commas[k], true);
    auto width = [&](size_t _i) {
        auto* img = images[_i].get();
        return img ? engine::ui::RectSize(img->Object()).x : 0.f;
    };
    float W = spacing * float(n - 1);
    for (size_t i = 0; i < n; ++i)
        W += width(i);
    float H = engine::ui::RectSize(images[0]->Object()).y;
    if (setSizeDelta) Object()->EnsureRect().sizeDelta = {W, H};
    if (align == Align::None) return;
    float w0 = width(0);
    // x is the place of the ones, and the loop walks left from there. Three digits 20 wide with
    // spacing 2 make W = 64: Right gives -10, -32, -54; Center 22, 0, -22; Left 54, 32, 10.
    float x = align == Align::Right ? -w0 / 2 : (align == Align::Center ? W / 2 - w0 / 2 : W - w0 / 2);
    for (size_t i = 0; i < n; ++i) {
        if (auto* img = images[i].get()) img->Object()->EnsureRect().anchoredPosition.x = x;
        x -= width(i) + spacing;
    }
}

// ---- size adapters

void UISizeFitter::ExecuteFit() {
    engine::Vec2 own = engine::ui::RectSize(Object());
    for (auto& t : targets) {
        auto* o = t.get();
        if (!o) continue;
        engine::Vec2 size = engine::ui::RectSize(o);
        // Both axes are written; one that isn't fitted gets the target's own measured size.
        o->EnsureRect().sizeDelta = {isFitW ? own.x : size.x, isFitH ? own.y : size.y};
    }
}

void UISizeScaler::Fit() {
    engine::Vec2 own = engine::ui::RectSize(Object());
    for (auto& t : targets) {
        auto* o = t.get();
        if (!o) continue;
        engine::Vec2 size = engine::ui::RectSize(o);
        auto& s = o->localScale;
        // An axis of size 0 keeps its scale, which avoids a division by zero. Own width 200 over a
        // target width of 50 gives a scale of 4.
        if (isScaleW && size.x != 0) s.x = own.x / size.x;
        if (isScaleH && size.y != 0) s.y = own.y / size.y;
    }
}

// ---- UIToggleActive

void UIToggleActive::OnCreate() {
    auto* t = toggle.get();
    if (!t) return;
    engine::Ref<UIToggleActive> self(this);
    t->onValueChanged.AddListener([self](bool _on) {
        if (auto* s = self.get()) s->OnValueChanged(_on);
    });
    // Applies the toggle's present state at once, since the listener runs only on later changes.
    OnValueChanged(t->isOn);
}

void UIToggleActive::OnValueChanged(bool _flag) {
    for (auto& o : onActives)
        if (o) o->SetActive(_flag);
    // Runs second, so an object in both lists ends up in the state this group gives it.
    for (auto& o : offActives)
        if (o) o->SetActive(!_flag);
}

} // namespace game
