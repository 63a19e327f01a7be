/*
 * Turns free scrolling into paging by mapping page numbers to a normalized position from 0 to 1.
 * Initialize has to run first, because page counts and targets come from the children it counts.
 * Releasing a drag picks a page and hands it to MovePage, which sets a target that OnUpdate then
 * approaches frame by frame; WarpPage jumps there at once. The busy flag decides whether the pager
 * or the base scroll view moves the content.
 */
#include "ui/PageScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"
#include "frame/Debug.h"

namespace game {

// With _c 0, _g 1, no velocity, _smoothTime 0.1 and _dt 0.05, omega is 20, x is 1 and e about
// 0.368, so the step lands near 0.26 with a velocity near 7.4.
float PageScrollRect::SmoothDamp(float _c, float _g, float& _v, float _smoothTime, float _dt) {
    // The floor keeps the division below finite when the smoothing time is zero.
    float T = std::max(0.0001f, _smoothTime);
    float omega = 2.f / T;
    float x = omega * _dt;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float d = _c - _g;
    float t = (_v + omega * d) * _dt;
    _v = (_v - omega * t) * e;
    float next = _g + (d + t) * e;
    // Both sides agree when the step has passed the target, or when it started on it; then it ends
    // exactly there with no velocity left.
    if ((_g - _c > 0) == (next > _g)) {
        next = _g;
        _v = 0;
    }
    return next;
}

// A vertical view is mirrored so that page 0 lies at y = 1 and page numbers grow as y falls;
// SetNormalizedPos mirrors it back.
float PageScrollRect::normalizedPos() const {
    auto p = normalizedPosition();
    return horizontal ? p.x : 1 - p.y;
}

void PageScrollRect::SetNormalizedPos(float _p) {
    if (horizontal)
        SetHorizontalNormalizedPosition(_p);
    else
        SetVerticalNormalizedPosition(1 - _p);
}

void PageScrollRect::Initialize() {
    auto* c = content.get();
    if (!c || c->ChildCount() == 0) {
        Debug::LogError("child count zero.");
        return;
    }
    if (auto* g = c->GetComponent<engine::ui::HorizontalLayoutGroup>()) {
        paddingL = float(g->padding.left);
        paddingR = float(g->padding.right);
        spacing = g->spacing;
    }
    maxPage = 0;
    for (auto* child : c->Children())
        if (child->ActiveSelf()) ++maxPage;
    float width = engine::ui::RectSize(c).x;
    pageWidth =
        maxPage > 0 ? (width - paddingL - paddingR - spacing * float(maxPage - 1)) / float(maxPage) : 0;
    Debug::Log("width[" + std::to_string(pageWidth) + "]");
}

// Out-of-range pages are clamped to the ends. Of five pages, page 2 has the target 2 / 4 = 0.5.
// The start event fires only for a new page, while the end event in OnUpdate also follows a return
// to the same one.
void PageScrollRect::MovePage(int _page) {
    int before = prevPage;
    prevPage = std::clamp(_page, 0, std::max(0, maxPage - 1));
    targetPos = maxPage < 2 ? 0.f : float(prevPage) / float(maxPage - 1);
    currentVelocity = 0;
    busy = true;
    if (prevPage != before) onPageChangeStart.Invoke();
}

void PageScrollRect::WarpPage(int _page) {
    int before = prevPage;
    float pos = 0;
    if (maxPage > 1) {
        prevPage = std::clamp(_page, 0, maxPage - 1);
        pos = float(prevPage) / float(maxPage - 1);
    } else {
        prevPage = 0;
    }
    targetPos = pos;
    currentVelocity = 0;
    // Clearing busy drops a move still under way, so its end event never comes; this method sends
    // its own if the page differs.
    busy = false;
    StopMovement();
    SetNormalizedPos(pos);
    if (prevPage != before) onPageChangeEnd.Invoke(prevPage);
}

void PageScrollRect::OnUpdate() {
    if (busy) {
        // The pager owns the position while it settles; the scroll view's glide would fight it.
        StopMovement();
        float dt = GetWorld().GetTime().deltaTime;
        float next = SmoothDamp(normalizedPos(), targetPos, currentVelocity, elasticity, dt);
        // The tolerance shrinks with the page count: 0.002 for five pages.
        if (std::fabs(targetPos - next) < PageAdjustThreshold / float(std::max(1, maxPage))) {
            // Cleared before the event, so that a listener may call MovePage and have the new move
            // survive.
            busy = false;
            next = targetPos;
            SetNormalizedPos(next);
            onPageChangeEnd.Invoke(prevPage);
        } else {
            SetNormalizedPos(next);
        }
    } else {
        ScrollRect::OnUpdate();
    }
    // Halving on each update lets old movement fade: a sum of 16 is down to the threshold of 2
    // after three updates, so a pause before release cancels the flick.
    dragSpeed *= 0.5f;
}

bool PageScrollRect::OnBeginDrag(const engine::ui::PointerEvent& _e) {
    busy = false;
    currentVelocity = 0;
    dragSpeed = 0;
    return ScrollRect::OnBeginDrag(_e);
}

bool PageScrollRect::OnDrag(const engine::ui::PointerEvent& _e) {
    // The vertical sign is flipped so that in both directions a negative sum asks for the next
    // page.
    dragSpeed += horizontal ? _e.delta.x : -_e.delta.y;
    return ScrollRect::OnDrag(_e);
}

bool PageScrollRect::OnEndDrag(const engine::ui::PointerEvent& _e) {
    bool taken = ScrollRect::OnEndDrag(_e);
    // The nearest page wins: position 0.3 among five pages gives 1.2, hence page 1. A flick counts
    // only if that is still the old page, and MovePage clamps a flick beyond either end.
    int page = int(std::nearbyint(normalizedPos() * float(maxPage - 1)));
    if (page == prevPage) {
        if (dragSpeed < -DragSpeedThreshold)
            page = prevPage + 1;
        else if (dragSpeed > DragSpeedThreshold)
            page = prevPage - 1;
    }
    MovePage(page);
    return taken;
}

} // namespace game
