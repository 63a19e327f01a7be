// How the engine's lifecycle grows with the size of a scene: unloading objects that run routines, and a
// frame in which every object is active.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

class Ticker : public engine::Component {
  public:
    int ticks = 0;
    void OnUpdate() override { ++ticks; }
};

// A picture or a label: live, but with nothing to do each frame.
class Still : public engine::Component {};

engine::Routine Waiting() {
    co_await engine::wait::Seconds(1e6);
}

// N objects in trees of 100 (a root and 99 children), each with a ticker and a still component.
std::vector<engine::SceneObject*> Build(engine::World& _world, int _n) {
    std::vector<engine::SceneObject*> all;
    all.reserve(size_t(_n));
    for (int t = 0; all.size() < size_t(_n); ++t) {
        auto* root = _world.CreateObject("Tree" + std::to_string(t));
        all.push_back(root);
        for (int i = 0; i < 99 && all.size() < size_t(_n); ++i)
            all.push_back(_world.CreateObject("Node" + std::to_string(i), root));
    }
    for (auto* o : all) {
        o->AddComponent<Ticker>();
        o->AddComponent<Still>();
    }
    return all;
}

std::unique_ptr<engine::World> NewWorld() {
    engine::Log::SetConsole(false);
    return std::make_unique<engine::World>(std::make_shared<engine::Content>(""));
}

// Unloading N objects of which one in ten runs a routine: the destroy hooks, the routines stopped, the
// memory freed at the end of the frame.
void BM_UnloadWithRoutines(benchmark::State& _state) {
    const int n = int(_state.range(0));
    for (auto _ : _state) {
        auto world = NewWorld();
        auto all = Build(*world, n);
        for (size_t i = 0; i < all.size(); i += 10)
            all[i]->GetComponent<Ticker>()->StartRoutine(Waiting());
        world->Step();
        auto start = std::chrono::steady_clock::now();
        for (auto* root : world->RootObjects())
            world->Destroy(root);
        world->Step();
        auto end = std::chrono::steady_clock::now();
        _state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    _state.counters["objects"] = double(n);
}
BENCHMARK(BM_UnloadWithRoutines)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One frame with N active objects, each with one component that updates and one that does not.
void BM_FrameAllActive(benchmark::State& _state) {
    const int n = int(_state.range(0));
    auto world = NewWorld();
    Build(*world, n);
    world->Step();
    for (auto _ : _state)
        world->Step();
    _state.counters["objects"] = double(n);
}
BENCHMARK(BM_FrameAllActive)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The floor under the frame above: the same world, built the same way (so the same bytes at the same
// places), its updating components walked by a bare loop that reads what the engine's update walk reads
// of each (its liveness, kept in the component) and makes the same virtual call. What the frame costs
// over this is the engine's; where this loop grows faster than the work too, the machine's memory caches
// set the limit. Each iteration also runs a frame of that world, so that "over_bare" (the frame's time
// over the loop's) compares the two on one heap and at one moment of a busy machine.
void BM_FrameAllActiveBareLoop(benchmark::State& _state) {
    using Clock = std::chrono::steady_clock;
    const int n = int(_state.range(0));
    auto world = NewWorld();
    std::vector<engine::Component*> updating;
    for (auto* o : Build(*world, n))
        updating.push_back(o->GetComponent<Ticker>());
    world->Step();
    Clock::duration bare{}, frame{};
    for (auto _ : _state) {
        const auto t0 = Clock::now();
        for (engine::Component* c : updating)
            if (c->IsLive()) c->OnUpdate();
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        world->Step();
        const auto t2 = Clock::now();
        bare += t1 - t0;
        frame += t2 - t1;
        _state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    _state.counters["objects"] = double(n);
    _state.counters["frame_us"] =
        std::chrono::duration<double, std::micro>(frame).count() / double(_state.iterations());
    _state.counters["over_bare"] = double(frame.count()) / double(bare.count());
}
BENCHMARK(BM_FrameAllActiveBareLoop)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
