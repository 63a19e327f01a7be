#pragma once
#include <functional>
#include <string>

#include "engine/ads/AdService.h"
#include "engine/core/Fields.h"
#include "frame/Singleton.h"

namespace game {

// One video is kept prepared in advance (with preLoad), and the next one is prepared whenever a video is
// closed.
class AdRewardManager : public Singleton<AdRewardManager> {
  public:
    static constexpr const char* Description = "Shows rewarded videos and answers each request once: true "
                                               "only when the video was watched to its end.";
    static constexpr const char* ClassName = "AdRewardManager";
    // The label of the service in the log.
    static constexpr const char* Label = "AdReward";

    engine::Ref<engine::ads::RewardedVideoService> utility;
    bool autoInit = false;
    bool preLoad = false;
    bool enablePlay = false;
    std::function<void(bool)> callbackLoad;
    std::function<void(bool)> callbackPlay;

    // Connects to the service's events and, with preLoad, prepares a video. Again: reconnects.
    static void Initialize();
    // True once a video is prepared, false when none can be. Without a manager: false at once.
    static void LoadAd(std::function<void(bool)> _callback);
    // True once a video has been watched to its end; false when none was shown, it failed, or it was
    // closed before its end. Without a manager: false at once.
    static void PlayAd(std::function<void(bool)> _callback);
    // Whether the video of the play request answered last came on screen (false: none could be shown;
    // true with a false answer: it was closed before its end).
    static bool LastPlayStarted();
#if ESCAPE_DEVELOPMENT
    // Stands in for a watched video in development: true after _wait seconds of game time.
    static void __DebugWait(std::function<void(bool)> _callback, float _wait);
#endif

    void OnFirstFrame() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("utility", utility,
           engine::FieldHint{}.Note("the rewarded video service (the desktop's stand-in)"));
        _v("autoInit", autoInit, engine::FieldHint{}.Note("connect to the service at start"));
        _v("preLoad", preLoad, engine::FieldHint{}.Note("load a video ahead, at start and after each one"));
    }

    void HandlePrepareSuccess(const std::string& _appId);
    void HandlePrepareFailure(const std::string& _appId, int _errorCode);
    void HandleStartPlaying(const std::string& _appId, const std::string& _adNetworkKey);
    void HandleFinishPlaying(const std::string& _appId, const std::string& _adNetworkKey);
    void HandleFailedPlaying(const std::string& _appId, const std::string& _adNetworkKey);
    void HandleCloseAd(const std::string& _appId, const std::string& _adNetworkKey);

  private:
    void Connect();
    void Load(std::function<void(bool)> _callback, bool _preload);
    void Play(std::function<void(bool)> _callback);
    void StorePlay(std::function<void(bool)> _callback);
    void PreLoad();
    engine::ads::RewardedVideoService* Service() const;
#if ESCAPE_DEVELOPMENT
    engine::Routine DebugWait(std::function<void(bool)> _callback, float _wait);
#endif

    // The pending load is the manager's own preload, not a caller's: a caller's request joins it.
    bool loadIsPreload = false;
    bool playStarted = false;
    // Connected to the service's events: a request made before Initialize (a scene started directly)
    // connects first, or its answer would never come.
    bool connected = false;
};

} // namespace game
