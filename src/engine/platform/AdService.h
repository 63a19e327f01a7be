#pragma once
#include <functional>
#include <string>

#include "engine/core/Object.h"

namespace engine::platform {

// How the local stand-ins of the advertising services behave (a setting of the desktop program):
// loads complete, loads fail, or there is no service at all.
enum class AdMode { Complete, Fail, None };

class AdSettings {
  public:
    static AdMode Mode();
    static void SetMode(AdMode _mode);
    // "complete", "fail", "none"; false for anything else.
    static bool Parse(const std::string& _text, AdMode& _out);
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

} // namespace engine::platform
