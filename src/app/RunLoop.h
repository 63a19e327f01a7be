#pragma once
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/DrawList.h"

#include "app/Options.h"

namespace engine {
class Backend;
class World;
} // namespace engine

namespace app {

class Script;
class FrameTimes;

// The frame loop over a front end, a frame at a time: events in, a frame stepped (fixed step headless,
// real time in a window), the picture presented, screenshots written when due, the rest of the frame
// waited out (unless the front end's host paces the frames, as a browser does). The run lasts until the
// window closes, a quit is requested, or the run's length (--seconds, --frames; a headless run without
// them lasts 10 s, or to just past its script) is reached.
class FrameRunner {
  public:
    FrameRunner(const Options& _options, engine::World& _world, engine::Backend& _backend, Script* _script,
                std::chrono::steady_clock::time_point _programStart);
    ~FrameRunner();
    FrameRunner(const FrameRunner&) = delete;
    FrameRunner& operator=(const FrameRunner&) = delete;
    // One frame. False once the run is over: this call ran no frame, or its frame was the last; every
    // later call does nothing and is false.
    bool RunFrame();
    // What the run left undone (screenshots not taken, script steps not run), said once; the exit code.
    int Finish();

  private:
    const Options& options_;
    engine::World& world_;
    engine::Backend& backend_;
    Script* script_;
    std::chrono::steady_clock::time_point programStart_;
    std::vector<Options::Shot> shots_;
    size_t nextShot_ = 0;
    int failedShots_ = 0;
    std::unique_ptr<FrameTimes> times_; // --frame-times
    long long frames_ = 0; // the run's length in frames, or -1 for as long as the window stays open
    long long frame_ = 0;
    bool toScriptEnd_ = false, scriptEndSeen_ = false;
    bool presented_ = false, over_ = false, finished_ = false;
    double last_ = 0;
    engine::DrawList drawn_;
    std::vector<engine::InputEvent> events_;
};

// The desktop's loop: RunFrame until the run is over. Returns the exit code.
int RunFrames(const Options& _options, engine::World& _world, engine::Backend& _backend, Script* _script,
              std::chrono::steady_clock::time_point _programStart);

} // namespace app
