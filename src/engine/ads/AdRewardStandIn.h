#pragma once
#include <string>

#include "engine/ads/AdService.h"
#include "engine/ui/Graphics.h"

namespace engine::ads {

// The rewarded video service of the desktop build: a full-screen overlay the game draws itself, marked
// as an advertisement, that counts down in game time and can be closed at any moment. It covers every
// other canvas, so no tap or key reaches what lies beneath while it is up. The ad setting says whether
// loads complete or fail, and whether a video is closed before its end or fails to show.
class AdRewardStandIn : public engine::ads::RewardedVideoService {
  public:
    static constexpr const char* Description =
        "The desktop build's rewarded video service: a full-screen overlay the game draws itself, marked as "
        "an advertisement, counting down.";
    static constexpr const char* AppId = "local-reward";
    static constexpr const char* NetworkKey = "local";
    static constexpr float LoadSeconds = 0.3f;
    static constexpr int LoadErrorCode = 3; // "no fill", as a real network would answer

    engine::Ref<engine::SceneObject> overlay;
    engine::Ref<engine::ui::Text> countdown;

    bool Available() const override;
    void Load() override;
    bool IsPrepared() const override { return prepared; }
    void Play() override;
    void OnClickClose();

    bool IsShown() const;
    bool IsPlaying() const { return playing; }
    int LoadCount() const { return loads; }
    int PlayCount() const { return plays; }

    void OnCreate() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("overlay", overlay, FieldHint{}.Note("the full-screen video stand-in, with its close button"));
        _v("countdown", countdown, FieldHint{}.Note("the seconds left of the video"));
    }

  private:
    engine::Routine LoadRoutine();
    engine::Routine PlayRoutine(double _seconds);
    engine::Routine FailRoutine();
    void Closed();
    void ShowOverlay(bool _show);
    void SetCountdown(const std::string& _text);

    bool prepared = false;
    bool loading = false;
    bool playing = false;
    int loads = 0;
    int plays = 0;
};

} // namespace engine::ads
