// The frame loop under load: 10,000 objects (most inactive) and 1,000 live routines of mixed waits.
#include <benchmark/benchmark.h>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace {

class Ticker : public engine::Component {
  public:
    int ticks = 0;
    void OnUpdate() override { ++ticks; }
};

// Never returns: each pass waits again in the way _kind picks, so the number of live routines
// holds steady however many frames are measured.
engine::Routine Mixed(int _kind, bool* _flag) {
    for (;;) {
        switch (_kind % 4) {
        case 0:
            co_await engine::wait::NextFrame();
            break;
        case 1:
            co_await engine::wait::Seconds(0.25);
            break;
        case 2:
            // Waits while the flag is up, and BM_FrameLoop flips the flag before every step, so
            // the condition alternates from frame to frame. With the flag already down, the
            // NextFrame that follows still makes the pass give up the frame.
            co_await engine::wait::While([_flag] { return *_flag; });
            co_await engine::wait::NextFrame();
            break;
        default:
            co_await engine::wait::EndOfFrame();
            break;
        }
    }
}

// The scene and its routines are set up once, outside the timed loop, so an iteration costs one
// flip of the flag and one world step.
void BM_FrameLoop(benchmark::State& _state) {
    engine::Log::SetConsole(false);
    engine::World world(std::make_shared<engine::Content>(""));
    engine::ui::Install(world);
    bool flag = false;
    std::vector<engine::Component*> hosts;
    // 100 trees of 100 objects; one tree in ten is active, and in it one object in ten is a UI graphic.
    for (int t = 0; t < 100; ++t) {
        auto* root = world.CreateObject("Tree" + std::to_string(t), nullptr, t % 10 == 0);
        if (t % 10 == 0) root->AddComponent<engine::ui::Canvas>();
        for (int i = 0; i < 99; ++i) {
            auto* o = world.CreateObject("Node" + std::to_string(i), root, true);
            auto& r = o->EnsureRect();
            r.anchoredPosition = {float(i * 10), float(i * 5)};
            o->AddComponent<Ticker>();
            // i = 0, 10, ... 90 gives ten graphics to a tree, so 100 of them sit under the ten
            // active canvases.
            if (i % 10 == 0) o->AddComponent<engine::ui::NullImage>();
        }
    }
    // 1,000 routines on live objects.
    int n = 0;
    for (auto* root : world.RootObjects()) {
        if (!root->ActiveInHierarchy()) continue;
        for (auto* child : root->Children()) {
            auto* host = child->GetComponent<Ticker>();
            // Two routines a child, with n running on across trees: the first child gets kinds 0
            // and 1, the next 2 and 3, and so on. The limit is met after 500 children (five whole
            // trees and five children of the sixth), which makes 250 routines of each kind.
            for (int k = 0; k < 2 && n < 1000; ++k, ++n)
                host->StartRoutine(Mixed(n, &flag));
        }
    }
    for (auto* root : world.RootObjects())
        if (root->ActiveInHierarchy())
            for (auto* child : root->Children())
                if (n < 1000) {
                    for (int k = 0; k < 8 && n < 1000; ++k, ++n)
                        child->GetComponent<Ticker>()->StartRoutine(Mixed(n, &flag));
                }
    _state.counters["routines"] = double(world.LiveRoutineCount());
    for (auto _ : _state) {
        flag = !flag;
        world.Step();
    }
}
BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond);

} // namespace
