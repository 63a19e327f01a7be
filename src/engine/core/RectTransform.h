#pragma once
#include "engine/core/Math.h"

namespace engine {

// A UI rectangle laid out inside its parent's: anchors are fractions of the parent, y upward.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    // Computed by the layout pass, in screen pixels.
    Rect worldRect;
    // The rectangle's own size in its canvas units (what a Part calls its rect size).
    Vec2 rectSize;
    float worldScale = 1;

    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2{1, 1} - pivot); }
    void SetOffsetMin(Vec2 _v) {
        Vec2 max = offsetMax();
        SetOffsets(_v, max);
    }
    void SetOffsetMax(Vec2 _v) {
        Vec2 min = offsetMin();
        SetOffsets(min, _v);
    }
    void SetOffsets(Vec2 _min, Vec2 _max) {
        sizeDelta = _max - _min;
        anchoredPosition = _min + sizeDelta * pivot;
    }
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
};

} // namespace engine
