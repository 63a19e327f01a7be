#pragma once
#include <string>

#include "engine/ads/AdService.h"
#include "engine/ui/Graphics.h"

namespace engine::ads {

// The banner service of the desktop build: a strip the game draws itself, marked as an advertisement,
// whose loads complete or fail after a short while as the ad setting says. It sits on a canvas whose
// units are screen pixels, so it is placed exactly where a device's banner view would be.
class AdBannerStandIn : public engine::ads::BannerService {
  public:
    static constexpr const char* Description =
        "The desktop build's banner service: a strip the game draws itself, marked as an advertisement.";
    static constexpr const char* AppId = "local-banner";
    static constexpr float LoadSeconds = 0.3f;
    static constexpr int LoadErrorCode = 3; // "no fill", as a real network would answer

    engine::Ref<engine::SceneObject> strip;
    engine::Ref<engine::ui::Text> label, tag;

    bool Available() const override;
    void Prepare(int _width, int _height) override;
    void Load() override;
    void Show() override;
    void Place(int _x, int _y, int _width, int _height) override;
    void Hide() override;
    void OnClickBanner();

    bool IsShown() const;
    int LoadCount() const { return loads; }

    void OnCreate() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("strip", strip,
           FieldHint{}.Note("the banner drawn: shown, hidden and placed as a real one would be"));
        _v("label", label, FieldHint{}.Note("the banner's text"));
        _v("tag", tag, FieldHint{}.Note("the mark that says it is an advertisement"));
    }

  private:
    engine::Routine LoadRoutine();
    void SetSize(int _width, int _height);
    int loads = 0;
};

} // namespace engine::ads
