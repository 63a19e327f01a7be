/*
 * Fits a UI panel to the space it may take, with the work reached through ExecuteAdjust. Two flags
 * choose when it runs by itself, on the first frame or at each enabling; with both off, as by
 * default, it runs only when other code calls it. Two more flags select the banner and height
 * adjustments independently.
 */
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
    // Not passed to Fields, unlike the settings above, so this and cacheOffsetY are working state
    // rather than authored values.
    bool resized = false;
    float cacheOffsetY = 0;

    void ExecuteAdjust();

    void OnFirstFrame() override {
        if (onStart) ExecuteAdjust();
    }
    // With onStart set as well, both hooks call ExecuteAdjust, so one panel can be adjusted
    // repeatedly.
    void OnEnable() override {
        if (onEnable) ExecuteAdjust();
    }
    void Fields(engine::FieldVisitor& _v) override {
        _v("panel", panel, engine::FieldHint{}.Note("the panel resized, stretched over its parent's height"));
        _v("onStart", onStart, engine::FieldHint{}.Note("adjust on the first frame"));
        _v("onEnable", onEnable, engine::FieldHint{}.Note("adjust each time the object is shown"));
        _v("adjustAd", adjustAd,
           engine::FieldHint{}.Note(
               "keep the panel's edge on the banner's side clear of the banner while it shows"));
        _v("adjustHeight", adjustHeight,
           engine::FieldHint{}.Note("cap the panel's height at its width times adjustHeightAspect, trimmed "
                                    "equally at top and bottom"));
        // At 1.5, a panel 600 wide may be 900 high; one 1000 high loses 50 at each end.
        _v("adjustHeightAspect", adjustHeightAspect,
           engine::FieldHint{}.Note("the height the panel may have, as a multiple of its width"));
    }

  private:
    void AdjustBanner();
    void AdjustHeight();
};

} // namespace game
