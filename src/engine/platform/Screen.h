#pragma once
#include "engine/core/Math.h"

namespace engine::platform {

// What the game measures of the screen: its size in pixels, density and safe area
// (screen pixels from the lower-left corner).
struct ScreenInfo {
    int width = 1920;
    int height = 1080;
    float dpi = 96;
    Rect safeArea{0, 0, 1920, 1080};
};

class Screen {
  public:
    static const ScreenInfo& Get();
    static void Set(const ScreenInfo& _info);
    static int Width() { return Get().width; }
    static int Height() { return Get().height; }
    static float Dpi() { return Get().dpi; }
    // Pixels per density-independent pixel (dpi / 160); 1 when the display tells no density.
    static float Density() { return Get().dpi > 0 ? Get().dpi / 160 : 1; }
    static Rect SafeArea() { return Get().safeArea; }
};

} // namespace engine::platform
