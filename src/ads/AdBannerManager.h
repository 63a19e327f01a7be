#pragma once
#include <string>

#include "data/StoredKeys.h"
#include "engine/ads/AdService.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "frame/Singleton.h"

namespace game {

// Keeps one 320 x 50 dp banner at the top edge of every scene but "Initialize", remembers whether the
// player switched it on, and tells layouts how much room it takes.
class AdBannerManager : public Singleton<AdBannerManager> {
  public:
    static constexpr const char* Description = "Keeps one banner at the top edge of every scene but "
                                               "\"Initialize\", and tells layouts how much room it takes.";
    static constexpr const char* ClassName = "AdBannerManager";
    static constexpr const char* KeyBannerStatus = stored::AdBannerStatus;
    // The label of the service in the log.
    static constexpr const char* Label = "AdBanner";

    engine::Ref<engine::ads::BannerService> utility;
    bool customBanner = false;
    bool autoCustom = true;
    engine::Vec2 customPosition{0, 0};
    bool initialized = false;
    bool showBanner = false;
    float density = 2;

    static bool IsShow();
    static bool IsTop() { return true; }
    static float BannerHeight();
    static float BannerWidth();
    static float Density();

    static void SetBannerFlag(bool _show);
    static void ShowBanner();
    static void HideBanner();
    static engine::Rect GetSafeArea();
    // Fits a panel stretched over the screen to the safe area (offsets in its canvas units), leaving
    // room for the banner above it when asked.
    static void SetSafeArea(engine::SceneObject* _transform, bool _setUpperBanner);
    static engine::Vec2 GetCustomPos();

    void OnCreate() override;
    void OnFirstFrame() override;
    // A phone turned: the banner's density and place follow the screen.
    void OnScreenChanged() override;
    void OnSceneLoaded(const std::string& _sceneName);
    void Fields(engine::FieldVisitor& _v) override {
        _v("utility", utility, engine::FieldHint{}.Note("the banner service (the desktop's stand-in)"));
        _v("customBanner", customBanner,
           engine::FieldHint{}.Note("place the banner at customPosition instead of its usual edge"));
        _v("autoCustom", autoCustom,
           engine::FieldHint{}.Note("with customBanner: centre it on the top edge (320 dp wide) at start"));
    }

    void HandleLoadFinish(const std::string& _appId);
    void HandleLoadError(const std::string& _appId, int _errorCode);
    void HandlePlayStart(const std::string& _appId);
    void HandlePlayFinish(const std::string& _appId, bool _isVideo);
    void HandlePlayError(const std::string& _appId, const std::string& _errorCode);
    void HandleOnClicked(const std::string& _appId);

  private:
    void Initialize();
    void Refresh();
    void Show();
    void Hide();
    void setupView();
    int ConvertDpToPx(float _size);
    engine::ads::BannerService* Service() const;

    // Made in a scene already shown (no load to hear of): its first frame takes that scene.
    bool sawSceneLoad = false;
};

} // namespace game
