#pragma once
#include "engine/core/Math.h"

namespace engine::ui {

struct PointerEvent {
    Vec2 position; // screen pixels, y upward
    Vec2 pressPosition;
    Vec2 delta; // since the last move; for a mouse wheel, its turn in notches (y: up is positive)
};

// Implemented by components that take the single touch. Each returns true when it took the event;
// the dispatcher offers an event to the hit object and then its ancestors, nearest first.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual bool OnPointerDown(const PointerEvent&) { return false; }
    virtual bool OnPointerUp(const PointerEvent&) { return false; }
    virtual bool OnPointerClick(const PointerEvent&) { return false; }
    virtual bool OnBeginDrag(const PointerEvent&) { return false; }
    virtual bool OnDrag(const PointerEvent&) { return false; }
    virtual bool OnEndDrag(const PointerEvent&) { return false; }
    // A mouse wheel turned over it (a desktop's way to scroll).
    virtual bool OnScroll(const PointerEvent&) { return false; }
};

} // namespace engine::ui
