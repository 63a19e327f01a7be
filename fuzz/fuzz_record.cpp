// The escape record: any stored "CacheEscapeData" text is loaded into the test room (or refused and
// kept aside), the room runs a few frames, and the save that follows writes a record that reads back.
#include "FuzzSupport.h"
#include "data/Json.h"
#include "data/SaveData.h"
#include "engine/core/Content.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/PreferenceStore.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"

using game::EscSaveCache;
using game::SaveData;

namespace {

struct Room {
    game::EscSystem* system = nullptr;
    EscSaveCache* cache = nullptr;
};

Room& TestRoom() {
    static Room room = [] {
        auto& world = fuzz::SharedWorld();
        auto* data = world.CreateObject("System");
        data->AddComponent<SaveData>();
        // The store stays in memory: the target is the record's handling, not the disk.
        engine::platform::PreferenceStore::Current()->KeepInMemory();
        // Nor are refused records kept aside on disk, one file per input: a file where their folder
        // would go makes keeping them fail (with its log line) instead.
        engine::platform::files::WriteAllText(fuzz::DataDirectory() + "/" + SaveData::UnreadableDirectory,
                                              "");
        auto* root = world.GetContent().BuildTemplate("Rooms/TestRoom.yaml", world);
        if (!root) fuzz::Fail("the test room does not build");
        root->SetParent(nullptr);
        auto* holder = world.CreateObject("Cache");
        Room r;
        r.cache = holder->AddComponent<EscSaveCache>();
        world.Step(2);
        r.system = game::EscSystem::instance.get();
        if (!r.system) fuzz::Fail("the test room has no EscSystem");
        return r;
    }();
    return room;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    auto& room = TestRoom();
    auto& world = fuzz::SharedWorld();
    {
        SaveData::Batch batch;
        SaveData::SetString(EscSaveCache::KeyCacheEscapeID, "test");
        SaveData::SetString(EscSaveCache::KeyCacheTime, "1700000000");
        SaveData::SetString(EscSaveCache::KeyCacheActiveView, "/View2/View2");
        SaveData::SetString(EscSaveCache::KeyCacheEscapeData, std::string(fuzz::Text(_data, _size)));
    }
    room.cache->Initialize("test", room.system);
    room.cache->Load();
    world.Step(2);
    room.cache->Save();
    const std::string written = SaveData::GetString(EscSaveCache::KeyCacheEscapeData);
    auto back = game::Json::Parse(written);
    FUZZ_CHECK(back && back->is_object());
    return 0;
}
