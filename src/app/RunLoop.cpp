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
    if (_o.frames) return *_o.frames;
    if (_o.seconds) return std::llround(*_o.seconds * _fps);
    if (!_backend.FixedStep()) return -1;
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
        case T::Quit:
            return false;
        default:
            _world.QueueInput(e);
            break;
        }
    }
    return true;
}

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
} // namespace

int RunFrames(const Options& _o, engine::World& _world, engine::Backend& _backend, Script* _script,
              std::chrono::steady_clock::time_point _programStart) {
    using engine::platform::Device;
    auto shots = _o.screenshots;
    std::stable_sort(shots.begin(), shots.end(), [](auto& a, auto& b) { return a.at < b.at; });
    size_t nextShot = 0;
    int failedShots = 0;
    long long frames = RunLength(_o, _backend, _script, _world.GetTime().targetFrameRate);
    // A headless script without a length runs to its last step (input steps take a frame each), and
    // one second beyond, so the last step's effect is seen.
    bool toScriptEnd = _script && !_o.frames && !_o.seconds && frames >= 0;
    bool scriptEndSeen = false;

    engine::DrawList frame;
    std::vector<engine::InputEvent> events;
    bool presented = false;
    FrameTimes times(_o.frameTimesFile);
    double last = _backend.Now();
    for (long long i = 0; frames < 0 || i < frames; ++i) {
        double frameStart = _backend.Now();
        times.Begin();
        events.clear();
        _backend.PollEvents(events);
        if (!Deliver(_world, events)) break;

        const auto& time = _world.GetTime();
        double realDelta = _backend.FixedStep() ? -1 : frameStart - last;
        last = frameStart;
        double step = realDelta < 0 ? 1.0 / time.targetFrameRate : realDelta;
        double nextTime = time.time + (time.paused ? 0 : step);
        if (_script) _script->BeforeFrame(_world, nextTime);
        bool shotDue = nextShot < shots.size() && shots[nextShot].at <= nextTime + 1e-9;
        bool draw = _backend.WantsFrame() || shotDue;

        Device::Advance(step);
        _world.StepFrame(realDelta, draw ? &frame : nullptr);
        if (_script) _script->AfterFrame(_world);
        if (toScriptEnd && !scriptEndSeen && _script->Done()) {
            scriptEndSeen = true;
            frames = std::max(frames, i + 1 + _world.GetTime().targetFrameRate);
        } else if (toScriptEnd && !_script->Done() && i + 1 >= frames) {
            ++frames;
        }
        if (draw) frame.shakeOffset = Device::ShakeOffset();

        for (; nextShot < shots.size() && shots[nextShot].at <= _world.GetTime().time + 1e-9; ++nextShot)
            if (!_backend.Screenshot(frame, shots[nextShot].file)) ++failedShots;
        if (_backend.WantsFrame()) {
            _backend.Present(frame);
            if (!presented) {
                presented = true;
                auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                    _programStart);
                engine::Log::Info("first frame after " + std::to_string(int(ms.count() + 0.5)) + " ms");
            }
        }
        times.Frame(
            _world,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _programStart)
                .count(),
            (_backend.Now() - frameStart) * 1000, draw ? &frame : nullptr);
        if (_world.QuitRequested() || Device::QuitRequested()) break;
        _backend.WaitFrame(frameStart, _world.GetTime().targetFrameRate);
    }
    for (; nextShot < shots.size(); ++nextShot) {
        engine::Log::Warning("screenshot not taken, the run ended first: " + shots[nextShot].file);
        ++failedShots;
    }
    if (_script) _script->ReportNotRun(_world.GetTime().time);
    if (_script && _script->Failures()) return 2;
    return failedShots ? 3 : 0;
}

} // namespace app
