// The escape record by room size: building the cache's maps, restoring a saved room, and the cost of a
// save, in its parts (the JSON text, enciphering, the store's commit) and against its floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <time.h>

#include "data/DataConverter.h"
#include "data/Json.h"
#include "data/SaveData.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/PreferenceStore.h"
#include "escape/EscActionView.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "game/GameTypes.h"

namespace {

// A room part with the shapes rooms save, declared as rooms declare them: solved flags, and item records.
class BenchPart : public game::EscObject {
  public:
    int kind = 0;
    bool flag = false;
    int32_t count = 0;
    bool selected = false;
    void State(game::StateVisitor& _s) override {
        if (kind % 3 == 2) {
            _s.Int("count", count, 0, 0, 1000);
            _s.Bool("selected", selected, false);
        } else {
            _s.Bool(nullptr, flag, false);
        }
    }
};

// A room of _parts saved parts in views of 50, over a data directory of its own.
class Room {
  public:
    explicit Room(int _parts) {
        std::string pattern = (std::filesystem::temp_directory_path() / "escape-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        engine::Log::SetConsole(false);
        engine::platform::SetDataDirectory(dir);
        world = game::MakeWorld(ESCAPE_DEFAULT_CONTENT);
        engine::World::SetCurrent(world.get());
        world->CreateObject("System")->AddComponent<game::SaveData>();
        auto* root = world->CreateObject("Room");
        system = root->AddComponent<game::EscSystem>();
        system->escapeID = "bench";
        auto* views = world->CreateObject("Views", root);
        engine::SceneObject* view = nullptr;
        for (int i = 0; i < _parts; ++i) {
            if (i % 50 == 0) {
                view = world->CreateObject("View" + std::to_string(i / 50 + 1), views);
                view->AddComponent<game::EscActionView>();
            }
            auto* part = world->CreateObject("Part" + std::to_string(i), view)->AddComponent<BenchPart>();
            part->kind = i;
            part->flag = i % 2 == 0;
            part->count = i % 5;
        }
        cache = world->CreateObject("Cache")->AddComponent<game::EscSaveCache>();
        cache->Initialize("bench", system);
        game::EscSaveCache::SaveBGM("Sounds/BGM/bench");
    }
    ~Room() {
        world.reset();
        engine::World::SetCurrent(nullptr);
        engine::platform::PreferenceStore::CloseCurrent();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        engine::platform::SetDataDirectory({});
    }
    std::string dir;
    std::unique_ptr<engine::World> world;
    game::EscSystem* system = nullptr;
    game::EscSaveCache* cache = nullptr;
};

// What a save cannot do without: the record's JSON text, enciphered, as hexadecimal text.
std::string Floor(const game::JsonTree& _record) {
    auto* save = game::SaveData::Instance();
    const std::string text = game::Json::Write(_record);
    auto cipher = game::DataConverter::EncodeAesFromMemory(game::DataConverter::AsBytes(text),
                                                           save->LocalKey(), save->LocalIV());
    return game::DataConverter::ByteToHex(*cipher, true);
}

void BM_CacheInitialize(benchmark::State& _state) {
    Room room(int(_state.range(0)));
    for (auto _ : _state)
        room.cache->Initialize("bench", room.system);
    _state.SetItemsProcessed(_state.iterations() * _state.range(0));
}

// What building the maps cannot do without: walking the room's objects and asking each component for its
// state.
void WalkRoom(engine::SceneObject* _object, size_t& _states) {
    if (auto* esc = _object->GetComponent<game::EscObject>(); esc && !esc->GetState().is_null()) ++_states;
    for (auto* child : _object->Children())
        WalkRoom(child, _states);
}

void BM_CacheInitializeFloor(benchmark::State& _state) {
    Room room(int(_state.range(0)));
    for (auto _ : _state) {
        size_t states = 0;
        WalkRoom(room.system->Object(), states);
        benchmark::DoNotOptimize(states);
    }
    _state.SetItemsProcessed(_state.iterations() * _state.range(0));
}

void BM_CacheLoad(benchmark::State& _state) {
    Room room(int(_state.range(0)));
    room.cache->Save(false);
    for (auto _ : _state) {
        if (!room.cache->Load()) _state.SkipWithError("the record did not load");
    }
    _state.SetItemsProcessed(_state.iterations() * _state.range(0));
}

void BM_SaveJsonWriting(benchmark::State& _state) {
    Room room(int(_state.range(0)));
    size_t bytes = 0;
    for (auto _ : _state) {
        std::string text = game::Json::Write(room.cache->dicCache);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    _state.counters["json_bytes"] = double(bytes);
}

void BM_SaveEnciphering(benchmark::State& _state) {
    Room room(int(_state.range(0)));
    const std::string text = game::Json::Write(room.cache->dicCache);
    auto* save = game::SaveData::Instance();
    for (auto _ : _state) {
        auto cipher = game::DataConverter::EncodeAesFromMemory(game::DataConverter::AsBytes(text),
                                                               save->LocalKey(), save->LocalIV());
        std::string hex = game::DataConverter::ByteToHex(*cipher, true);
        benchmark::DoNotOptimize(hex);
    }
}

void BM_SaveCommit(benchmark::State& _state) {
    Room room(int(_state.range(0)));
    std::string hex = Floor(room.cache->dicCache);
    auto& store = *engine::platform::PreferenceStore::Current();
    for (auto _ : _state) {
        hex[0] = hex[0] == 'a' ? 'b' : 'a'; // a real change each time
        store.SetString(game::SaveData::GetKey("CacheEscapeData"), hex);
        store.Flush();
    }
    _state.counters["stored_bytes"] = double(hex.size());
}

void BM_SaveFloor(benchmark::State& _state) {
    Room room(int(_state.range(0)));
    for (auto _ : _state) {
        std::string hex = Floor(room.cache->dicCache);
        benchmark::DoNotOptimize(hex);
    }
}

void BM_SaveWhole(benchmark::State& _state) {
    Room room(int(_state.range(0)));
    for (auto _ : _state)
        room.cache->Save(false);
}

// The thread's own processor time: on a shared, busy machine the wall clock also counts the time the
// thread waited for a core.
std::chrono::nanoseconds ThreadTime() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// A save and its floor taken in turns, so that a busy machine weighs on both alike: "over_floor" is the
// whole save's time over the floor's, by the wall clock, and "over_floor_cpu" by the thread's own time.
void BM_SaveOverFloor(benchmark::State& _state) {
    using Clock = std::chrono::steady_clock;
    Room room(int(_state.range(0)));
    Clock::duration floor{}, save{};
    std::chrono::nanoseconds floorCpu{}, saveCpu{};
    for (auto _ : _state) {
        auto c0 = ThreadTime();
        auto t0 = Clock::now();
        std::string hex = Floor(room.cache->dicCache);
        benchmark::DoNotOptimize(hex);
        hex = {};
        auto c1 = ThreadTime();
        auto t1 = Clock::now();
        room.cache->Save(false);
        auto c2 = ThreadTime();
        auto t2 = Clock::now();
        floor += t1 - t0;
        save += t2 - t1;
        floorCpu += c1 - c0;
        saveCpu += c2 - c1;
    }
    const double n = double(_state.iterations());
    auto us = [n](auto _d) { return std::chrono::duration<double, std::micro>(_d).count() / n; };
    _state.counters["floor_us"] = us(floor);
    _state.counters["save_us"] = us(save);
    _state.counters["over_floor"] = double(save.count()) / double(floor.count());
    _state.counters["over_floor_cpu"] = double(saveCpu.count()) / double(floorCpu.count());
}

} // namespace

BENCHMARK(BM_CacheInitialize)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheInitializeFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveJsonWriting)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveEnciphering)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveCommit)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveFloor)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveWhole)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveOverFloor)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
