#pragma once
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphics.h"

namespace game {

// How the 1920x1080 virtual screen fits the device screen; measured at boot, and again when the screen
// changes (a phone turned).
class VirtualScreen {
  public:
    static constexpr int width = 1920;
    static constexpr int height = 1080;
    inline static engine::Vec2 displayRatio{1, 1};
    inline static engine::Vec2 displayRatio2{1, 1};
    inline static engine::Rect screenSize{0, 0, 1920, 1080};

    static void Initialize();
    static bool IsExistSafeArea();
};

class CanvasFitter : public engine::Component {
  public:
    static constexpr const char* Description =
        "Fits a canvas and its main panels to screens wider or narrower than 16:9.";
    engine::Ref<engine::ui::CanvasScaler> canvasScaler;
    std::vector<engine::Ref<engine::SceneObject>> panels;

    void OnCreate() override;
    // A phone turned: the canvas is fitted to the screen as it is now.
    void OnScreenChanged() override { Fit(); }
    void Fit();
    void Fields(engine::FieldVisitor& _v) override {
        _v("canvasScaler", canvasScaler,
           engine::FieldHint{}.Note("the canvas's scaler, matched to height on screens wider than 16:9, "
                                    "width otherwise; none: the one on this object"));
        _v("panels", panels,
           engine::FieldHint{}.Note(
               "kept at 1920 x 1080 in the middle of a wider screen, stretched over a narrower one"));
    }
};

} // namespace game
