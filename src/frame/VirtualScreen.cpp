/*
 * Fits 16:9 content to the device in two separate ways. Initialize finds the largest centred 16:9
 * rectangle in pixels and its scale to the virtual size; CanvasFitter sets up a canvas and its
 * panels. Both read the screen size only when called.
 */
#include "frame/VirtualScreen.h"

#include "engine/platform/Screen.h"

namespace game {

void VirtualScreen::Initialize() {
    float W = float(engine::platform::Screen::Width());
    float H = float(engine::platform::Screen::Height());
    float a = H / W;
    engine::Rect n;
    // 0.5625 is 9/16. A 1600x1200 screen has a = 0.75, so the height share is 0.75 and the
    // rectangle is 1600x900, starting at y = 150.
    if (a >= 0.5625f)
        n = {0, (1 - 0.5625f / a) * 0.5f, 1, 0.5625f / a};
    else
        n = {(1 - a / 0.5625f) * 0.5f, 0, a / 0.5625f, 1};
    screenSize = {n.x * W, n.y * H, n.width * W, n.height * H};
    displayRatio = {screenSize.width / float(width), screenSize.height / float(height)};
    displayRatio2 = {W / float(width), H / float(height)};
}

bool VirtualScreen::IsExistSafeArea() {
    auto safe = engine::platform::Screen::SafeArea();
    return safe.x >= 1 || safe.y >= 1;
}

void CanvasFitter::OnCreate() {
    if (!canvasScaler) canvasScaler.Reset(GetComponent<engine::ui::CanvasScaler>());
    Fit();
}

void CanvasFitter::Fit() {
    float W = float(engine::platform::Screen::Width());
    float H = float(engine::platform::Screen::Height());
    auto* scaler = canvasScaler.get();
    bool wide = W / H > 1.7777778f;
    if (scaler) scaler->matchWidthOrHeight = wide ? 1.f : 0.f;
    for (auto& p : panels) {
        auto* o = p.get();
        if (!o || !o->Rect()) continue;
        auto& r = *o->Rect();
        if (wide) {
            // With both anchors on one point sizeDelta is the panel's size; with stretched
            // anchors, below, zero means exactly the parent's size.
            r.anchorMin = {0.5f, 0.5f};
            r.anchorMax = {0.5f, 0.5f};
            r.sizeDelta = scaler ? scaler->referenceResolution : engine::Vec2{1920, 1080};
        } else {
            r.anchorMin = {0, 0};
            r.anchorMax = {1, 1};
            r.sizeDelta = {0, 0};
        }
    }
}

} // namespace game
