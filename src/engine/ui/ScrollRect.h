#pragma once
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/Pointer.h"

namespace engine::ui {

// Drag scrolling of a content rectangle inside a viewport (give the viewport a RectMask to clip),
// with a normalised position per axis (0 left/bottom to 1 right/top), elasticity and inertia.
class ScrollRect : public Component, public PointerHandler {
  public:
    static constexpr const char* Description =
        "Drag scrolling of a content rectangle inside a viewport, with elasticity and inertia.";
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<SceneObject> content;
    Ref<SceneObject> viewport; // none: this object
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f; // seconds to spring back inside
    bool inertia = true;
    float decelerationRate = 0.135f;
    EventOf<Vec2> onValueChanged;
    Vec2 velocity; // content pixels per second, while gliding

    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 _p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float _x) { SetNormalizedPosition({_x, normalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float _y) { SetNormalizedPosition({normalizedPosition().x, _y}); }
    void StopMovement() { velocity = {0, 0}; }
    bool IsDragging() const { return dragging_; }

    bool OnPointerDown(const PointerEvent&) override { return IsLive(); }
    bool OnBeginDrag(const PointerEvent& _e) override;
    bool OnDrag(const PointerEvent& _e) override;
    bool OnEndDrag(const PointerEvent& _e) override;
    // A view that scrolls up and down takes the wheel: a notch moves the content WheelStep canvas
    // units (up: towards its top), never past its ends.
    bool OnScroll(const PointerEvent& _e) override;
    static constexpr float WheelStep = 120;
    void OnUpdate() override;
    void Fields(FieldVisitor& _v) override {
        _v("content", content, FieldHint{}.Note("the rectangle that moves"));
        _v("viewport", viewport, FieldHint{}.Note("the window it is seen through; none: this object"));
        _v("horizontal", horizontal, FieldHint{}.Note("drags move it sideways"));
        _v("vertical", vertical, FieldHint{}.Note("drags (and the wheel) move it up and down"));
        _v("movementType", movementType,
           FieldHint{}.Note("past its ends: Elastic springs back, Clamped stops, Unrestricted goes on"));
        _v("elasticity", elasticity, FieldHint{}.Note("seconds an Elastic content takes to spring back"));
        _v("inertia", inertia, FieldHint{}.Note("keep moving after a flick, slowing down"));
        _v("decelerationRate", decelerationRate,
           FieldHint::Range(0, 1).Note("the share of a flick's speed left after a second; 0 stops at once"));
        _v("onValueChanged", onValueChanged,
           FieldHint{}.Note("run with the position (0 left/bottom to 1 right/top) as it moves"));
    }

  protected:
    // How far (screen pixels) the content must move to lie within its bounds again.
    Vec2 Overshoot() const;
    // Moves the content by screen pixels along the enabled axes.
    void MoveContent(Vec2 _screenDelta);
    SceneObject* Viewport() const;

  private:
    bool dragging_ = false;
    double lastDragTime_ = 0;
};

} // namespace engine::ui

ESCAPE_ENUM_NAMES(engine::ui::ScrollRect::MovementType, "Unrestricted", "Elastic", "Clamped");
