/*
 * Places children in rows and columns and fits rectangles to their content. The groups read the
 * children's sizes and pivots and write anchors and positions; y grows upward, so offsets down
 * from a top edge are negative. ContentSizeFitter takes a preferred size from a group on its own
 * object, or a text height from the UiSystem, and writes it to sizeDelta, where a parent's group
 * reads it in turn.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {
// Measuring and placing share this walk, so they agree on which children count: an inactive child,
// or one without a rectangle, takes neither room nor spacing.
template <class F> void ForRowChildren(const SceneObject* _o, F&& _f) {
    for (auto* c : _o->Children())
        if (c->ActiveSelf() && c->Rect()) _f(*c->Rect());
}
} // namespace

float HorizontalLayoutGroup::PreferredWidth() const {
    float w = float(padding.left + padding.right);
    int n = 0;
    ForRowChildren(Object(), [&](RectTransform& _r) {
        w += _r.sizeDelta.x;
        ++n;
    });
    // There is one gap fewer than children, and the max keeps an empty row from subtracting one.
    // Widths of 100 and 50 with a spacing of 10 and no padding give 160.
    return w + spacing * float(std::max(0, n - 1));
}

float HorizontalLayoutGroup::PreferredHeight() const {
    float h = 0;
    ForRowChildren(Object(), [&](RectTransform& _r) { h = std::max(h, _r.sizeDelta.y); });
    return h + float(padding.top + padding.bottom);
}

void HorizontalLayoutGroup::ApplyLayout() {
    int row = int(childAlignment) / 3; // 0 upper, 1 middle, 2 lower
    float x = float(padding.left);
    ForRowChildren(Object(), [&](RectTransform& _r) {
        // Children are placed by their size: anchors collapse to one point on the row's edge.
        Vec2 size = _r.sizeDelta;
        float ay = row == 0 ? 1.f : (row == 1 ? 0.5f : 0.f);
        _r.anchorMin = {0, ay};
        _r.anchorMax = {0, ay};
        // Gives the pivot's height relative to the anchor. With 10 of padding above and below, a
        // child 40 high and a pivot of 0.5, upper gives -10 - 20 = -30, middle 0 and lower 10 + 20
        // = 30.
        float y = row == 0
                      ? -float(padding.top) - size.y * (1 - _r.pivot.y)
                      : (row == 1 ? float(padding.bottom - padding.top) * 0.5f + size.y * (_r.pivot.y - 0.5f)
                                  : float(padding.bottom) + size.y * _r.pivot.y);
        _r.anchoredPosition = {x + size.x * _r.pivot.x, y};
        x += size.x + spacing;
    });
}

float VerticalLayoutGroup::PreferredHeight() const {
    float h = float(padding.top + padding.bottom);
    int n = 0;
    ForRowChildren(Object(), [&](RectTransform& _r) {
        h += _r.sizeDelta.y;
        ++n;
    });
    return h + spacing * float(std::max(0, n - 1));
}

void VerticalLayoutGroup::ApplyLayout() {
    float y = -float(padding.top);
    ForRowChildren(Object(), [&](RectTransform& _r) {
        float height = _r.sizeDelta.y;
        if (childControlWidth) {
            // Stretched across the column, inside the paddings.
            float l = float(padding.left), r = float(padding.right);
            _r.anchorMin = {0, 1};
            _r.anchorMax = {1, 1};
            // Between spread anchors sizeDelta is added to the parent's width: paddings of 20 and
            // 30 give -50. With a pivot of 0.5 the position becomes 20 - 25 = -5, the middle of
            // the space left.
            _r.sizeDelta.x = -(l + r);
            _r.anchoredPosition.x = l - (l + r) * _r.pivot.x;
        } else {
            _r.anchorMin = {0, 1};
            _r.anchorMax = {0, 1};
            _r.anchoredPosition.x = float(padding.left) + _r.sizeDelta.x * _r.pivot.x;
        }
        _r.anchoredPosition.y = y - height * (1 - _r.pivot.y);
        y -= height + spacing;
    });
}

void ContentSizeFitter::ApplyLayout() {
    auto* r = Object()->Rect();
    if (!r) return;
    if (horizontalFit != FitMode::Unconstrained) {
        if (auto* g = GetComponent<HorizontalLayoutGroup>()) r->sizeDelta.x = g->PreferredWidth();
    }
    if (verticalFit != FitMode::Unconstrained) {
        // The first match decides: a row comes before a column, and a column before a text.
        if (auto* g = GetComponent<HorizontalLayoutGroup>()) {
            r->sizeDelta.y = g->PreferredHeight();
        } else if (auto* column = GetComponent<VerticalLayoutGroup>()) {
            r->sizeDelta.y = column->PreferredHeight();
        } else if (auto* t = GetComponent<Text>()) {
            // The layout pass has just placed this rectangle (its size in canvas units).
            if (auto* ui = GetWorld().GetSystem<UiSystem>())
                r->sizeDelta.y = ui->MeasureText(*t, r->rectSize.x).y;
        }
    }
}

} // namespace engine::ui
