#include "engine/platform/DataDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine::platform {
namespace {
std::string& Setting() {
    static std::string dir;
    return dir;
}
} // namespace

std::string DataDirectory() {
    std::string dir = Setting();
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg)
            dir = std::string(xdg) + "/escape-game";
        else if (home && *home)
            dir = std::string(home) + "/.local/share/escape-game";
        else
            dir = "./escape-game-data";
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Every save asks for the folder: a folder that can't be made is said once, not at each ask.
    static std::string reported;
    if (ec && reported != dir) {
        reported = dir;
        Log::Error("data directory [" + dir + "] can't be created: " + ec.message());
    }
    return dir;
}

void SetDataDirectory(const std::string& _dir) {
    Setting() = _dir;
}

} // namespace engine::platform
