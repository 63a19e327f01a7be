#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine::platform {

// What the game asks of the device: facts for the contact mail, vibration, reachability, links, quit.
class Device {
  public:
    // "System Product Name (Vendor)" on a PC, from the firmware tables; the machine type otherwise.
    static std::string Model();
    // "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))".
    static std::string OperatingSystem();
    static std::string AppVersion();
    // An English name such as "Japanese", "English", "ChineseSimplified"; "Unknown" when the
    // locale does not tell.
    static std::string SystemLanguage();
    // The same from a locale string ("ja_JP.UTF-8").
    static std::string LanguageOfLocale(const std::string& _locale);

    // The desktop stands in for a phone's vibration with a short shake of the picture.
    static bool SupportsVibration() { return true; }
    static void Vibrate();
    // Once a frame with the real-time delta (the shake goes on while the game is paused).
    static void Advance(double _dt);
    // Where the picture stands this frame; decays to zero over ShakeSeconds.
    static Vec2 ShakeOffset();
    static constexpr double ShakeSeconds = 0.3;

    // A setting: reachable unless the player runs offline.
    static bool IsReachable();
    static void SetReachable(bool _reachable);

    // Opens an http(s):// page or a mailto: link with the desktop's opener, started directly with the
    // link as its one argument (no shell). Anything else is refused with a log line.
    static bool OpenUrl(const std::string& _url);
    static bool IsOpenableUrl(const std::string& _url);
    // The opener program ("xdg-open" unless set).
    static void SetOpener(std::string _program);
    // A platform that opens links itself (a browser opens a new tab) instead of starting a program; none
    // gives the opener program back.
    static void SetLinkOpener(std::function<bool(const std::string&)> _open);

    static void RequestQuit();
    static bool QuitRequested();
    static void ResetQuit();
    // Back to the state of a fresh run: no shake, reachable, the default opener, no quit asked.
    static void Reset();
};

} // namespace engine::platform
