#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Pointer.h"

namespace engine::ui {

class Toggle : public Component, public PointerHandler {
  public:
    static constexpr const char* Description =
        "An on/off switch: a tap flips it; its graphic is shown while on.";
    bool isOn = false;
    bool interactable = true;
    Ref<SceneObject> graphic;
    EventOf<bool> onValueChanged;

    // Sets the state; raises onValueChanged when it changes and _notify is true.
    void SetIsOn(bool _value, bool _notify = true);
    void OnCreate() override { Refresh(); }
    bool OnPointerDown(const PointerEvent&) override { return IsLive(); }
    bool OnPointerClick(const PointerEvent&) override;
    void Fields(FieldVisitor& _v) override {
        _v("isOn", isOn, FieldHint{}.Note("the state it starts in"));
        _v("interactable", interactable, FieldHint{}.Note("false: taps do not flip it"));
        _v("graphic", graphic, FieldHint{}.Note("shown while on, hidden while off"));
        _v("onValueChanged", onValueChanged, FieldHint{}.Note("run with the new state when a tap flips it"));
    }

  private:
    void Refresh();
};

// A horizontal value control: dragging or tapping along it sets the value.
class Slider : public Component, public PointerHandler {
  public:
    static constexpr const char* Description =
        "A horizontal value control from minValue to maxValue: dragging or tapping along it sets the value.";
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    bool interactable = true;
    Ref<SceneObject> fillRect;   // its right edge follows the value
    Ref<SceneObject> handleRect; // moved along the track, kept inside its ends
    EventOf<float> onValueChanged;

    void SetValue(float _value, bool _notify = true);
    float NormalizedValue() const;
    void OnCreate() override { SetValue(value, false); }
    bool OnPointerDown(const PointerEvent& _e) override;
    bool OnBeginDrag(const PointerEvent&) override { return IsLive() && interactable; }
    bool OnDrag(const PointerEvent& _e) override;
    void Fields(FieldVisitor& _v) override {
        _v("minValue", minValue, FieldHint{}.Note("the value at the left end"));
        _v("maxValue", maxValue, FieldHint{}.Note("the value at the right end"));
        _v.Order("minValue", minValue, "maxValue", maxValue);
        _v("wholeNumbers", wholeNumbers, FieldHint{}.Note("round the value to whole numbers"));
        _v("value", value, FieldHint{}.Note("the value it starts at, kept between minValue and maxValue"));
        _v("interactable", interactable, FieldHint{}.Note("false: drags and taps do not move it"));
        _v("fillRect", fillRect, FieldHint{}.Note("a bar whose right edge follows the value"));
        _v("handleRect", handleRect, FieldHint{}.Note("the knob moved along the track"));
        _v("onValueChanged", onValueChanged,
           FieldHint{}.Note("run with the new value as the player moves it"));
    }

  private:
    void SetFromScreen(Vec2 _p);
    void Refresh();
};

// A one-line text entry. A tap focuses it; typed text (and the IME's composition, shown but not yet
// committed) goes into it; Return, Escape or a tap elsewhere ends the edit.
class InputField : public Component, public PointerHandler {
  public:
    static constexpr const char* Description =
        "A one-line text entry with a character limit; typed and IME text go into it while it is focused.";
    std::string text;
    int characterLimit = 0; // UTF-16 code units; 0 for none
    bool interactable = true;
    Ref<Text> textComponent;
    Ref<SceneObject> placeholder; // shown while the text is empty and no composition runs
    EventOf<std::string> onValueChanged;
    EventOf<std::string> onEndEdit;

    bool IsFocused() const { return focused_; }
    const std::string& Composition() const { return composition_; }
    // Sets the text (cut to the limit) and raises onValueChanged when it changes.
    void SetText(const std::string& _text, bool _notify = true);
    void Focus();
    void EndEdit();
    // Input from the keyboard, routed by the UI system to the focused field.
    void InsertText(const std::string& _utf8);
    void SetComposition(const std::string& _utf8);
    void Backspace();

    void OnCreate() override { Refresh(); }
    void OnDisable() override;
    bool OnPointerDown(const PointerEvent&) override { return IsLive(); }
    bool OnPointerClick(const PointerEvent&) override;
    void Fields(FieldVisitor& _v) override {
        _v("text", text, FieldHint{}.Note("the text it starts with"));
        _v("characterLimit", characterLimit, FieldHint::AtLeast(0).Note("UTF-16 code units; 0 for none"));
        _v("interactable", interactable, FieldHint{}.Note("false: a tap does not focus it"));
        _v("textComponent", textComponent, FieldHint{}.Note("the Text that shows what is typed"));
        _v("placeholder", placeholder,
           FieldHint{}.Note("shown while the field is empty and nothing is being composed"));
        _v("onValueChanged", onValueChanged,
           FieldHint{}.Note("run with the text at every committed change (not the IME's composition)"));
        _v("onEndEdit", onEndEdit,
           FieldHint{}.Note("run with the text when the edit ends: Return, Escape or a tap elsewhere"));
    }

  private:
    void Refresh();
    bool focused_ = false;
    std::string composition_;
};

// UTF-16 code units of a UTF-8 text (what text lengths count), and the text cut to a number of them.
size_t Utf16Length(const std::string& _utf8);
std::string CutToUtf16(const std::string& _utf8, size_t _units);

} // namespace engine::ui
