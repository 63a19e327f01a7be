#pragma once
#include <chrono>
#include <vector>

#include "app/Options.h"

namespace engine {
class Backend;
class World;
} // namespace engine

namespace app {

class Script;

// The frame loop over a front end: events in, a frame stepped (fixed step headless, real time in a
// window), the picture presented, screenshots written when due, the rest of the frame waited out.
// Runs until the window closes, a quit is requested, or the run's length (--seconds, --frames; a
// headless run without them lasts 10 s, or to just past its script) is reached. Returns the exit code.
int RunFrames(const Options& _options, engine::World& _world, engine::Backend& _backend, Script* _script,
              std::chrono::steady_clock::time_point _programStart);

} // namespace app
