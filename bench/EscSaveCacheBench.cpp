// The cost of an escape save by room size, in its three parts: writing the JSON text, enciphering it,
// and the store's commit (which stays on the main thread).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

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
#include "frame/GameTypes.h"

namespace {

// A room part with the shapes rooms save: solved flags, and item records.
class BenchPart : public game::EscObject {
  public:
    int kind = 0;
    game::StateValue GetState() override {
        if (kind % 3 == 2) return game::StateValue{{"count", kind % 5}, {"selected", false}};
        return kind % 2 == 0;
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
        auto* system = root->AddComponent<game::EscSystem>();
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
    game::EscSaveCache* cache = nullptr;
};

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
    const std::string text = game::Json::Write(room.cache->dicCache);
    auto* save = game::SaveData::Instance();
    auto cipher = game::DataConverter::EncodeAesFromMemory(game::DataConverter::AsBytes(text),
                                                           save->LocalKey(), save->LocalIV());
    std::string hex = game::DataConverter::ByteToHex(*cipher, true);
    auto& store = *engine::platform::PreferenceStore::Current();
    for (auto _ : _state) {
        hex[0] = hex[0] == 'a' ? 'b' : 'a'; // a real change each time
        store.SetString(game::SaveData::GetKey("CacheEscapeData"), hex);
        store.Flush();
    }
    _state.counters["stored_bytes"] = double(hex.size());
}

void BM_SaveWhole(benchmark::State& _state) {
    Room room(int(_state.range(0)));
    for (auto _ : _state)
        room.cache->Save(false);
}

} // namespace

BENCHMARK(BM_SaveJsonWriting)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveEnciphering)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveCommit)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveWhole)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
