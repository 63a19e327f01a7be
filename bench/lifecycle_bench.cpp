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

// The floor under the frame above: the same bytes per object touched by a bare loop, with no engine around
// it. Blocks of the sizes of an object, its two components and their liveness tokens are allocated in the
// order Build allocates them, and each frame walks a list of the updating ones, reads each one's flags and
// its object's active flag and makes one virtual call, as the engine's update walk does. Where this loop
// grows faster than the work too, the machine's memory caches set the limit, not the engine.
struct BareObject {
    alignas(engine::SceneObject) unsigned char bytes[sizeof(engine::SceneObject)];
    bool active = true;
};
struct BareComponent {
    virtual ~BareComponent() = default;
    virtual void Update() {}
    BareObject* object = nullptr;
    // Made with the component, as a component's liveness token is, and read on every update as it is.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool enabled = true;
    unsigned char rest[sizeof(Ticker) > 40 ? sizeof(Ticker) - 40 : 1] = {};
};
struct BareTicker : BareComponent {
    int ticks = 0;
    void Update() override { ++ticks; }
};
void BM_FrameAllActiveBareLoop(benchmark::State& _state) {
    const size_t n = size_t(_state.range(0));
    std::vector<std::unique_ptr<BareObject>> objects;
    std::vector<std::unique_ptr<BareComponent>> components;
    for (size_t i = 0; i < n; ++i)
        objects.push_back(std::make_unique<BareObject>());
    std::vector<BareComponent*> updating;
    for (auto& o : objects) {
        auto ticker = std::make_unique<BareTicker>();
        ticker->object = o.get();
        updating.push_back(ticker.get());
        components.push_back(std::move(ticker));
        components.push_back(std::make_unique<BareComponent>());
    }
    for (auto _ : _state) {
        for (BareComponent* c : updating)
            if (*c->alive && c->enabled && c->object->active) c->Update();
        benchmark::ClobberMemory();
    }
    _state.counters["objects"] = double(n);
}
BENCHMARK(BM_FrameAllActiveBareLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
