#include "app/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "app/Script.h"
#include "engine/core/Backend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace app {

namespace {
// Frames of the run, or -1 for as long as the window stays open.
long long RunLength(const Options& _o, const engine::Backend& _backend, const Script* _script, int _fps) {
    // A frame count wins over seconds. Seconds are rounded to frames: 2.5 s at 60 frames a second
    // makes 150.
    if (_o.frames) return *_o.frames;
    if (_o.seconds) return std::llround(*_o.seconds * _fps);
    if (!_backend.FixedStep()) return -1;
    // Shots can stretch the default length: with the last step at 4 s and a shot at 6 s, the
    // larger of 5 and 6.5 gives 390 frames at 60 a second.
    double seconds = _script ? _script->LastTime() + 1.0 : 10.0;
    for (auto& shot : _o.screenshots)
        seconds = std::max(seconds, shot.at + 0.5);
    return std::llround(seconds * _fps);
}

// Hands the front end's events to the world; false when the program should end.
bool Deliver(engine::World& _world, const std::vector<engine::InputEvent>& _events) {
    using T = engine::InputEvent::Type;
    for (const auto& e : _events) {
        switch (e.type) {
        // Game time stops and every component hears of it ("go background." / "come back.").
        case T::Pause:
            _world.SetPaused(true);
            break;
        case T::Resume:
            _world.SetPaused(false);
            break;
        case T::ScreenChanged:
            _world.ScreenChanged();
            break;
        case T::Quit:
            return false;
        default:
            _world.QueueInput(e);
            break;
        }
    }
    return true;
}

} // namespace

// --frame-times: one line a frame of the loop (drawn or not), for measuring the play as it is felt:
//   ms-since-start ms-worked cpu-ms game-time shows(0/1) takes-a-tap(0/1) scene last-tapped
// "ms worked" is the frame's own time, the wait for the next frame left out; "cpu ms" the main
// thread's processor time in it (what the frame cost, however busy the machine). "Shows" is whether the
// frame drawn shows anything but black; "takes a tap" whether a tap at the screen's centre would
// reach a button; "last tapped" the name of the object the latest tap in this scene reached ("-").
class FrameTimes {
  public:
    explicit FrameTimes(const std::string& _file) {
        if (_file.empty()) return;
        out_.reset(std::fopen(_file.c_str(), "w"));
        if (!out_) engine::Log::Warning("can't write the frame times to [" + _file + "]");
    }
    // At the frame's start.
    void Begin() {
        if (out_) cpuStart_ = ThreadCpuMs();
    }
    void Frame(engine::World& _world, double _sinceStartMs, double _workedMs,
               const engine::DrawList* _drawn) {
        if (!out_) return;
        double cpu = ThreadCpuMs() - cpuStart_;
        auto* ui = _world.GetSystem<engine::ui::UiSystem>();
        const std::string& scene = _world.ActiveSceneName();
        if (scene != scene_) scene_ = scene, tapped_ = "-";
        if (auto* t = ui ? ui->LastTapTarget() : nullptr) tapped_ = t->Name();
        const auto& screen = engine::platform::Screen::Get();
        bool takes = ui && ui->TapTarget({float(screen.width) / 2, float(screen.height) / 2});
        std::fprintf(out_.get(), "%.3f %.3f %.3f %.4f %d %d %s %s\n", _sinceStartMs, _workedMs, cpu,
                     _world.GetTime().time, _drawn && _drawn->ShowsAnything() ? 1 : 0, takes ? 1 : 0,
                     scene.empty() ? "-" : scene.c_str(), tapped_.c_str());
    }

  private:
    static double ThreadCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
    }
    double cpuStart_ = 0;
    struct Close {
        void operator()(std::FILE* _f) const { std::fclose(_f); }
    };
    std::unique_ptr<std::FILE, Close> out_;
    std::string scene_, tapped_ = "-";
};

FrameRunner::FrameRunner(const Options& _o, engine::World& _world, engine::Backend& _backend, Script* _script,
                         std::chrono::steady_clock::time_point _programStart)
    : options_(_o), world_(_world), backend_(_backend), script_(_script), programStart_(_programStart),
      shots_(_o.screenshots), times_(std::make_unique<FrameTimes>(_o.frameTimesFile)) {
    std::stable_sort(shots_.begin(), shots_.end(), [](auto& a, auto& b) { return a.at < b.at; });
    frames_ = RunLength(_o, _backend, _script, _world.GetTime().targetFrameRate);
    // A headless script without a length runs to its last step (input steps take a frame each), and
    // one second beyond, so the last step's effect is seen.
    toScriptEnd_ = _script && !_o.frames && !_o.seconds && frames_ >= 0;
    last_ = _backend.Now();
}

FrameRunner::~FrameRunner() = default;

bool FrameRunner::RunFrame() {
    using engine::platform::Device;
    if (over_ || (frames_ >= 0 && frame_ >= frames_)) {
        over_ = true;
        return false;
    }
    double frameStart = backend_.Now();
    times_->Begin();
    events_.clear();
    backend_.PollEvents(events_);
    if (!Deliver(world_, events_)) {
        over_ = true;
        return false;
    }

    const auto& time = world_.GetTime();
    double realDelta = backend_.FixedStep() ? -1 : frameStart - last_;
    last_ = frameStart;
    double step = realDelta < 0 ? 1.0 / time.targetFrameRate : realDelta;
    double nextTime = time.time + (time.paused ? 0 : step);
    if (script_) script_->BeforeFrame(world_, nextTime);
    bool shotDue = nextShot_ < shots_.size() && shots_[nextShot_].at <= nextTime + 1e-9;
    bool draw = backend_.WantsFrame() || shotDue;

    Device::Advance(step);
    world_.StepFrame(realDelta, draw ? &drawn_ : nullptr);
    if (script_) script_->AfterFrame(world_);
    if (toScriptEnd_ && !scriptEndSeen_ && script_->Done()) {
        scriptEndSeen_ = true;
        frames_ = std::max(frames_, frame_ + 1 + world_.GetTime().targetFrameRate);
    } else if (toScriptEnd_ && !script_->Done() && frame_ + 1 >= frames_) {
        ++frames_;
    }
    if (draw) drawn_.shakeOffset = Device::ShakeOffset();

    for (; nextShot_ < shots_.size() && shots_[nextShot_].at <= world_.GetTime().time + 1e-9; ++nextShot_)
        if (!backend_.Screenshot(drawn_, shots_[nextShot_].file)) ++failedShots_;
    if (backend_.WantsFrame()) {
        backend_.Present(drawn_);
        if (!presented_) {
            presented_ = true;
            auto ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - programStart_);
            engine::Log::Info("first frame after " + std::to_string(int(ms.count() + 0.5)) + " ms");
        }
    }
    times_->Frame(
        world_,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - programStart_).count(),
        (backend_.Now() - frameStart) * 1000, draw ? &drawn_ : nullptr);
    ++frame_;
    if (world_.QuitRequested() || Device::QuitRequested()) {
        over_ = true;
        return false;
    }
    backend_.WaitFrame(frameStart, world_.GetTime().targetFrameRate);
    return frames_ < 0 || frame_ < frames_;
}

int FrameRunner::Finish() {
    over_ = true;
    if (!finished_) {
        finished_ = true;
        for (; nextShot_ < shots_.size(); ++nextShot_) {
            engine::Log::Warning("screenshot not taken, the run ended first: " + shots_[nextShot_].file);
            ++failedShots_;
        }
        if (script_) script_->ReportNotRun(world_.GetTime().time);
    }
    if (script_ && script_->Failures()) return 2;
    return failedShots_ ? 3 : 0;
}

int RunFrames(const Options& _o, engine::World& _world, engine::Backend& _backend, Script* _script,
              std::chrono::steady_clock::time_point _programStart) {
    FrameRunner runner(_o, _world, _backend, _script, _programStart);
    while (runner.RunFrame()) {
    }
    return runner.Finish();
}

} // namespace app
