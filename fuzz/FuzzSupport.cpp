/*
 * Builds the temporary directory and the engine world on first use, as function-local statics. The
 * world's initializer asks for the directory, so at normal exit the world is destroyed before the
 * directory is removed.
 */
#include "FuzzSupport.h"

#include <filesystem>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Screen.h"
#include "frame/SystemRoot.h"
#include "game/GameTypes.h"

namespace fuzz {

namespace {

struct TempDirectory {
    std::string path;
    TempDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "escape-fuzz-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, so pattern holds the path
        // afterwards.
        if (!::mkdtemp(pattern.data())) Fail("mkdtemp");
        path = pattern;
    }
    ~TempDirectory() {
        std::error_code ec;
        // With ec, a failed removal does not throw out of the destructor, which would terminate
        // the process.
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

const std::string& DataDirectory() {
    static TempDirectory dir;
    return dir.path;
}

engine::World& SharedWorld() {
    static std::unique_ptr<engine::World> world = [] {
        engine::Log::SetConsole(false);
        engine::platform::SetDataDirectory(DataDirectory());
        engine::platform::Screen::Set({});
        game::SystemRoot::initializing = true;
        auto w = game::MakeWorld(ESCAPE_DEFAULT_CONTENT);
        // Returning w moves only the pointer, so the address registered here stays that of the
        // static world.
        engine::World::SetCurrent(w.get());
        return w;
    }();
    return *world;
}

} // namespace fuzz
