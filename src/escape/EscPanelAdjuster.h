#pragma once
#include "engine/core/Fields.h"
#include "engine/core/Object.h"

namespace game {

class EscPanelAdjuster : public engine::Component {
  public:
    static constexpr const char* Description = "Shrinks a UI panel to leave room for the banner, or to keep "
                                               "its height within its width times an aspect.";
    engine::Ref<engine::SceneObject> panel;
    bool onStart = false;
    bool onEnable = false;
    bool adjustAd = false;
    bool adjustHeight = false;
    float adjustHeightAspect = 1;
    bool resized = false;
    float cacheOffsetY = 0;

    void ExecuteAdjust();

    void OnFirstFrame() override {
        if (onStart) ExecuteAdjust();
    }
    void OnEnable() override {
        if (onEnable) ExecuteAdjust();
    }
    void Fields(engine::FieldVisitor& _v) override {
        _v("panel", panel);
        _v("onStart", onStart);
        _v("onEnable", onEnable);
        _v("adjustAd", adjustAd);
        _v("adjustHeight", adjustHeight);
        _v("adjustHeightAspect", adjustHeightAspect);
    }

  private:
    void AdjustBanner();
    void AdjustHeight();
};

} // namespace game
