#include "frame/SystemRoot.h"

#include "engine/core/Owned.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Screen.h"
#include "frame/VirtualScreen.h"

namespace game {

std::string SystemRoot::GetLocalSavePath(const std::string& _path) {
    std::string dir = engine::platform::DataDirectory();
    if (_path.empty()) return dir;
    return dir + "/" + _path;
}

void SystemRoot::OnCreate() {
    // A boot of its own: a world made after an earlier one in the same program (a search that plays
    // a room again) waits for its start-up as the first did.
    initializing = true;
    auto& world = GetWorld();
    world.MarkPersistent(Object());
    world.SetTargetFrameRate(frameRate);
    world.SetMultiTouch(false);
    VirtualScreen::Initialize();
    // A phone turned: measured again before any component fits itself to it.
    world.onScreenChanged.AddListener(engine::Owned(this, [] { VirtualScreen::Initialize(); }));
    Debug::Log("boot: frame rate " + std::to_string(frameRate) + ", screen " +
               std::to_string(engine::platform::Screen::Width()) + "x" +
               std::to_string(engine::platform::Screen::Height()));
}

void SystemRoot::OnFirstFrame() {
    StartRoutine(InitializeSequence(), "InitializeSequence");
}

engine::Routine SystemRoot::InitializeSequence() {
    // Clearing the flag waits for the routine to resume, so scene starts are held back past the
    // creation work above.
    co_await engine::wait::Seconds(0.001);
    initializing = false;
}

void SystemRoot::OnApplicationPause(bool _paused) {
    Debug::Log(_paused ? "go background." : "come back.");
}

} // namespace game
