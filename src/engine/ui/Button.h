#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Pointer.h"

namespace engine::ui {

// Keys named in `keys` ("Return", "space", "Escape", "Left", ...) tap it too, when a tap at its centre would
// reach it.
class Button : public Component, public PointerHandler {
  public:
    static constexpr const char* Description = "A tappable control: a tap (press and release on it without a "
                                               "drag) runs onClick; keys may tap it too.";
    enum class Transition { None, ColorTint };

    Event onClick;
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<std::string> keys;
    // A tap (or bound key) that lands while it is not interactable is kept, one and not a queue, and
    // made a frame after it is interactable again; deactivating the button drops it. For windows that
    // fade between texts: a tap during the fade is acted on when the fade ends instead of being lost.
    // Only once the button has been interactable since it went live: a tap while a window is still
    // coming up was meant for what lay under it, never for a page the player has not seen.
    bool keepTap = false;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    bool OnPointerDown(const PointerEvent&) override;
    bool OnPointerUp(const PointerEvent&) override;
    bool OnPointerClick(const PointerEvent&) override;
    void SetInteractable(bool _value);
    bool IsPressed() const { return pressed_; }
    bool HasKeptTap() const { return kept_; }
    // Whether one of `keys` names the key (engine/core/Keys.h).
    bool BoundTo(int _key) const;

    void Fields(FieldVisitor& _v) override {
        _v("onClick", onClick, FieldHint{}.Note("what a tap runs"));
        _v("interactable", interactable, FieldHint{}.Note("false: greyed, taps and keys do nothing"));
        _v("transition", transition,
           FieldHint{}.Note(
               "ColorTint darkens targetGraphic while pressed and greys it while not interactable"));
        _v("targetGraphic", targetGraphic,
           FieldHint{}.Note("the graphic tinted; none: the object's own graphic"));
        _v("keys", keys,
           KeysHint().Note(
               "keys that tap it too (Return, Space, Escape, Left, ...), when a tap at its centre "
               "would reach it"));
        _v("keepTap", keepTap,
           FieldHint{}.Note("a tap while not interactable is kept and made once it is again (one, not a "
                            "queue)"));
    }

  private:
    static FieldHint KeysHint();
    void ApplyTint();
    Routine MakeKeptTap();
    bool pressed_ = false;
    bool kept_ = false;
    bool ready_ = false; // interactable at some time since it went live
};

} // namespace engine::ui

ESCAPE_ENUM_NAMES(engine::ui::Button::Transition, "None", "ColorTint");
