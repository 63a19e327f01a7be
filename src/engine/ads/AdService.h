#pragma once
#include <functional>
#include <string>

#include "engine/core/Object.h"

namespace engine::ads {

// How the local stand-ins of the advertising services behave (a setting of the desktop program):
// loads complete, loads fail, there is no service at all, or (videos only; a banner loads as with
// Complete) the video is closed before its end or fails to show.
enum class AdMode { Complete, Fail, None, Abandon, PlayFail };

class AdSettings {
  public:
    static constexpr double DefaultVideoSeconds = 5;

    static AdMode Mode();
    static void SetMode(AdMode _mode);
    // "complete", "fail", "none", "abandon", "playfail"; false for anything else.
    static bool Parse(const std::string& _text, AdMode& _out);
    // How long a stand-in video runs, in seconds of game time.
    static double VideoSeconds();
    static void SetVideoSeconds(double _seconds);
};

// A banner advertising service, driven in screen pixels (y = 0 is the top edge). Its events arrive on
// the main thread, each with the placement's id.
class BannerService : public Component {
  public:
    // False when the service must be treated as absent (the setting says there is none).
    virtual bool Available() const { return true; }
    virtual void Prepare(int _width, int _height) = 0;
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Place(int _x, int _y, int _width, int _height) = 0;
    virtual void Hide() = 0;

    std::function<void(const std::string& _appId)> onLoadFinish;
    std::function<void(const std::string& _appId, int _errorCode)> onLoadError;
    std::function<void(const std::string& _appId)> onPlayStart;
    std::function<void(const std::string& _appId, bool _isVideo)> onPlayFinish;
    std::function<void(const std::string& _appId, const std::string& _error)> onPlayError;
    std::function<void(const std::string& _appId)> onClicked;
};

// A rewarded video advertising service: at most one video prepared at a time, played when asked. Its
// events arrive on the main thread, each with the placement's id and, for the playing events, the key
// of the network that supplied the video.
class RewardedVideoService : public Component {
  public:
    // False when the service must be treated as absent (the setting says there is none).
    virtual bool Available() const { return true; }
    virtual void Load() = 0;
    virtual bool IsPrepared() const = 0;
    virtual void Play() = 0;

    std::function<void(const std::string& _appId)> onPrepareSuccess;
    std::function<void(const std::string& _appId, int _errorCode)> onPrepareFailure;
    std::function<void(const std::string& _appId, const std::string& _adNetworkKey)> onStartPlaying;
    std::function<void(const std::string& _appId, const std::string& _adNetworkKey)> onFinishPlaying;
    std::function<void(const std::string& _appId, const std::string& _adNetworkKey)> onFailedPlaying;
    std::function<void(const std::string& _appId, const std::string& _adNetworkKey)> onCloseAd;
};

} // namespace engine::ads
