/*
 * Declares a scroll view that works in whole pages and reports the start and end of a page turn
 * through events. It takes over the base view's drag handlers and its per-frame update, and pages
 * can also be changed by number through MovePage and WarpPage. Page, target and speed are private
 * state that lasts between frames; other code reads the page numbers and the busy flag through
 * accessors and can't set them directly.
 */
#pragma once
#include "engine/ui/ScrollRect.h"

namespace game {

class PageScrollRect : public engine::ui::ScrollRect {
  public:
    static constexpr const char* Description =
        "A scroll view that settles on equally sized pages after every drag and moves a page at a time.";
    static constexpr float PageAdjustThreshold = 0.01f;
    static constexpr float DragSpeedThreshold = 2.0f;

    class PageChangeStart : public engine::Event {};
    // Carries an int to its listeners, while the start event carries nothing.
    class PageChangeEnd : public engine::EventOf<int> {};

    PageChangeStart onPageChangeStart;
    PageChangeEnd onPageChangeEnd;

    bool IsBusy() const { return busy; }
    int NowPage() const { return prevPage; }
    int MaxPage() const { return maxPage; }

    void Initialize();
    void MovePage(int _page);
    void WarpPage(int _page);

    bool OnBeginDrag(const engine::ui::PointerEvent& _e) override;
    bool OnDrag(const engine::ui::PointerEvent& _e) override;
    bool OnEndDrag(const engine::ui::PointerEvent& _e) override;
    void OnUpdate() override;
    void Fields(engine::FieldVisitor& _v) override {
        // The base class's fields are visited first, so the scroll view's own settings stay among
        // the fields and the two events are added to them.
        ScrollRect::Fields(_v);
        _v("onPageChangeStart", onPageChangeStart, engine::FieldHint{}.Note("run as a page turn starts"));
        _v("onPageChangeEnd", onPageChangeEnd,
           engine::FieldHint{}.Note("run once the page turn has settled"));
    }

    // The critically damped step toward a target (never overshoots); updates the velocity.
    static float SmoothDamp(float _current, float _target, float& _velocity, float _smoothTime, float _dt);

  private:
    float normalizedPos() const;
    void SetNormalizedPos(float _p);

    // This is the value NowPage returns; it is 0 until a page has been set.
    int prevPage = 0;
    float pageWidth = 0;
    float paddingL = 0, paddingR = 0;
    float spacing = 0;
    int maxPage = 0;
    // SmoothDamp is static and keeps nothing itself: it reads and updates a velocity through a
    // reference, so the speed has to be stored outside it from one step to the next.
    float currentVelocity = 0;
    float targetPos = 0;
    bool busy = false;
    float dragSpeed = 0;
};

} // namespace game
