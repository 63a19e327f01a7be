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
    // Every value a save writes asks for the folder: it is made once, not looked up on the disk at
    // each ask, and a folder that can't be made is said once.
    static std::string made;
    if (dir == made) return dir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ec) made = dir;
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
