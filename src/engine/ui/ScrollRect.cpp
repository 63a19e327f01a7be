#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

SceneObject* ScrollRect::Viewport() const {
    return viewport ? viewport.get() : Object();
}

namespace {
// Offset along one axis that brings [c0, c0 + cw] to cover [v0, v0 + vw]. Content smaller than the view
// starts where reading starts: at v0 across, at the top (v0 + vw, y being upward) down.
float AxisOvershoot(float _c0, float _cw, float _v0, float _vw, bool _fromTop) {
    if (_cw <= _vw) return _fromTop ? (_v0 + _vw) - (_c0 + _cw) : _v0 - _c0;
    if (_c0 > _v0) return _v0 - _c0;
    if (_c0 + _cw < _v0 + _vw) return (_v0 + _vw) - (_c0 + _cw);
    return 0;
}
} // namespace

Vec2 ScrollRect::Overshoot() const {
    if (!content) return {0, 0};
    Rect c = PlacementOf(content.get()).ScreenRect();
    Rect v = PlacementOf(Viewport()).ScreenRect();
    return {horizontal ? AxisOvershoot(c.x, c.width, v.x, v.width, false) : 0.f,
            vertical ? AxisOvershoot(c.y, c.height, v.y, v.height, true) : 0.f};
}

Vec2 ScrollRect::normalizedPosition() const {
    if (!content) return {0, 0};
    Rect c = PlacementOf(content.get()).ScreenRect();
    Rect v = PlacementOf(Viewport()).ScreenRect();
    float hx = c.width - v.width, hy = c.height - v.height;
    // Content 300 wide starting at -50 in a viewport 100 wide at 0 gives 50 / 200 = 0.25. The
    // result isn't clamped, so it can leave 0 to 1 while the content is past an edge.
    return {hx > 0 ? (v.x - c.x) / hx : 0.f, hy > 0 ? (v.y - c.y) / hy : 0.f};
}

void ScrollRect::SetNormalizedPosition(Vec2 _p) {
    if (!content) return;
    Rect c = PlacementOf(content.get()).ScreenRect();
    Rect v = PlacementOf(Viewport()).ScreenRect();
    // A short text scrolled to its top (1) starts at the view's top.
    float hy = c.height - v.height;
    Vec2 target{v.x - _p.x * std::max(0.f, c.width - v.width), hy > 0 ? v.y - _p.y * hy : v.y - hy};
    MoveContent({target.x - c.x, target.y - c.y});
}

void ScrollRect::MoveContent(Vec2 _d) {
    auto* c = content.get();
    if (!c) return;
    if (!horizontal) _d.x = 0;
    if (!vertical) _d.y = 0;
    // Returning here keeps onValueChanged quiet while the content rests, as OnUpdate calls this
    // with a zero move.
    if (_d.x == 0 && _d.y == 0) return;
    Vec2 now = WorldPosition(c);
    SetWorldPosition(c, now + _d);
    // The correction comes before the event, so listeners receive the clamped position.
    if (movementType == MovementType::Clamped) {
        Vec2 o = Overshoot();
        if (o.x != 0 || o.y != 0) SetWorldPosition(c, WorldPosition(c) + o);
    }
    onValueChanged.Invoke(normalizedPosition());
}

bool ScrollRect::OnScroll(const PointerEvent& _e) {
    auto* c = content.get();
    if (!IsLive() || !vertical || !c) return false;
    if (dragging_) return true; // the finger has it
    velocity = {0, 0};
    float step = _e.delta.y * WheelStep * PlacementOf(Viewport()).scale.y;
    Vec2 start = WorldPosition(c);
    SetWorldPosition(c, start - Vec2(0, step));
    // Within the ends, whatever the movement type: a wheel does not pull the content past them.
    Vec2 o = Overshoot();
    if (o.y != 0) SetWorldPosition(c, WorldPosition(c) + Vec2(0, o.y));
    if (WorldPosition(c).y != start.y) onValueChanged.Invoke(normalizedPosition());
    return true;
}

bool ScrollRect::OnBeginDrag(const PointerEvent&) {
    if (!IsLive()) return false;
    dragging_ = true;
    velocity = {0, 0};
    lastDragTime_ = GetWorld().GetTime().realtimeSinceStartup;
    return true;
}

bool ScrollRect::OnDrag(const PointerEvent& _e) {
    if (!dragging_) return false;
    Vec2 d = _e.delta;
    if (movementType == MovementType::Elastic) {
        // Past the edge the content follows the finger at half speed, like a rubber band.
        Vec2 o = Overshoot();
        if (o.x != 0) d.x *= 0.5f;
        if (o.y != 0) d.y *= 0.5f;
    }
    MoveContent(d);
    double now = GetWorld().GetTime().realtimeSinceStartup;
    // The floor of one millisecond prevents division by zero when two moves share a timestamp.
    double dt = std::max(1e-3, now - lastDragTime_);
    lastDragTime_ = now;
    Vec2 v{float(d.x / dt), float(d.y / dt)};
    // Averaging with the previous value smooths uneven moves: 10 pixels in 0.02 seconds is 500 per
    // second, so a drag starting from rest stores 250.
    velocity = velocity * 0.5f + v * 0.5f;
    return true;
}

bool ScrollRect::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
    if (!inertia) velocity = {0, 0};
    return true;
}

void ScrollRect::OnUpdate() {
    if (dragging_ || !content) return;
    float dt = GetWorld().GetTime().deltaTime;
    if (dt <= 0) return;
    Vec2 o = Overshoot();
    Vec2 move{0, 0};
    if (movementType == MovementType::Elastic && (o.x != 0 || o.y != 0)) {
        // The exponential makes the spring independent of frame rate: with elasticity 0.1, a frame
        // of 0.025 seconds covers 1 - exp(-1), about 63% of the distance. Zero elasticity returns
        // at once.
        float k = elasticity > 0 ? 1 - std::exp(-4 * dt / elasticity) : 1.f;
        move = o * k;
        // An exponential approach never quite arrives, so the last half pixel is covered in one
        // step.
        if (std::fabs(o.x) < 0.5f) move.x = o.x;
        if (std::fabs(o.y) < 0.5f) move.y = o.y;
        velocity = {0, 0};
    } else if (inertia && (velocity.x != 0 || velocity.y != 0)) {
        move = velocity * dt;
        // The rate is the share of velocity left after one second, raised to dt so that the
        // slowdown doesn't depend on frame length.
        float f = std::pow(decelerationRate, dt);
        velocity = velocity * f;
        if (std::hypot(velocity.x, velocity.y) < 1) velocity = {0, 0};
    }
    MoveContent(move);
}

} // namespace engine::ui
