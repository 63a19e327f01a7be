#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/AdService.h"

namespace app {

// The desktop program's settings. They configure the platform layer only.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::string dataDir;
    std::string contentDir;
    std::optional<engine::Vec2> device;   // WxH in pixels
    std::optional<engine::Rect> safeArea; // X,Y,W,H from the lower-left
    std::optional<float> dpi;
    std::string logFile;
    bool check = false;
    std::string checkPath;
    std::string scriptFile;
    struct Shot {
        double at;
        std::string file;
    };
    std::vector<Shot> screenshots;
    std::string fontFile;
    bool offline = false;
    engine::platform::AdMode ads = engine::platform::AdMode::Complete;
    std::optional<engine::Vec2> window; // the window's client size (the measured screen without --device)
    bool fullscreen = false;
    bool softwareRenderer = false;
};

// Parses argv; on a bad option returns false with a message for the user.
bool ParseOptions(int _argc, char** _argv, Options& _out, std::string& _error);
std::string HelpText();

} // namespace app
