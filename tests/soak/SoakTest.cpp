// A long run of seeded random taps through the whole game: the title, the room, its menu and dialogs,
// and back, with the room saving itself as it goes. Nothing may hold the touch block or an automatic
// save for more than five seconds of game time (outside a conversation, which holds the save until
// it is read); the sanitizer builds catch the rest.
//   ESCAPE_SOAK_FRAMES (default 50000), ESCAPE_SOAK_SEED (default: drawn, and printed)
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/TempDir.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "support/TestWorld.h"

namespace {

int64_t FromEnv(const char* _name, int64_t _default) {
    const char* v = std::getenv(_name);
    return v && *v ? std::strtoll(v, nullptr, 10) : _default;
}

} // namespace

TEST(Soak, RandomTapsThroughTheGameNeverHoldTouchesOrSavesBack) {
    const int64_t frames = FromEnv("ESCAPE_SOAK_FRAMES", 50000);
    const auto seed = uint32_t(FromEnv("ESCAPE_SOAK_SEED", std::random_device{}()));
    std::printf("soak: %lld frames, seed %u\n", static_cast<long long>(frames), seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    // The game as it starts: the boot scene, its persistent components, then the title.
    test::TempDir data;
    engine::platform::SetDataDirectory(data.path());
    auto w = std::make_unique<test::TestWorld>();
    auto& world = w->world();
    w->LoadScene("Initialize");
    const double limit = 5.0;
    const double fps = world.GetTime().targetFrameRate;
    double blockedFor = 0, pendingFor = 0;
    int64_t taps = 0, buttonTaps = 0, sceneChanges = 0, saves = 0;
    std::string scene = world.ActiveSceneName();
    int wait = 0;
    const game::EscSaveCache* lastCache = nullptr;
    uint64_t lastCount = 0;
    for (int64_t frame = 0; frame < frames; ++frame) {
        // The room of the preview saves itself like a chapter's room does.
        if (auto* room = game::EscSystem::instance.get(); room && !game::EscSaveCache::instance) {
            auto* holder = world.CreateObject("SoakSaveCache", room->Object()->Parent());
            auto* cache = holder->AddComponent<game::EscSaveCache>();
            cache->Initialize("test", room);
        }
        if (--wait <= 0) {
            wait = std::uniform_int_distribution<int>(2, 40)(random);
            std::vector<engine::SceneObject*> live;
            for (auto* button : world.FindComponents<engine::ui::Button>())
                if (button->interactable && button->Enabled() && button->Object()->ActiveInHierarchy())
                    live.push_back(button->Object());
            if (!live.empty() && std::uniform_int_distribution<int>(0, 9)(random) < 7) {
                auto* target = live[std::uniform_int_distribution<size_t>(0, live.size() - 1)(random)];
                buttonTaps += engine::ui::QueueTap(world, target);
            } else {
                engine::InputEvent down;
                down.type = engine::InputEvent::Type::PointerDown;
                down.position = {float(std::uniform_int_distribution<int>(0, 1919)(random)),
                                 float(std::uniform_int_distribution<int>(0, 1079)(random))};
                engine::InputEvent up = down;
                up.type = engine::InputEvent::Type::PointerUp;
                world.QueueInput(down);
                world.QueueInput(up);
            }
            ++taps;
        }
        world.Step();

        auto* room = game::EscSystem::instance.get();
        auto* block = room ? room->blockTouch.get() : nullptr;
        blockedFor = block && block->ActiveInHierarchy() ? blockedFor + 1 / fps : 0;
        ASSERT_LE(blockedFor, limit) << "touch block held at frame " << frame;
        auto* cache = game::EscSaveCache::instance.get();
        // A conversation holds the save until it is read to its end (the room saves on a frame where
        // nothing runs), however slowly the taps come.
        auto* talk = room ? room->talkDialog.get() : nullptr;
        bool talking = talk && talk->IsShowing();
        pendingFor = cache && cache->saveFlag && !talking ? pendingFor + 1 / fps : 0;
        ASSERT_LE(pendingFor, limit) << "automatic save pending at frame " << frame;
        if (cache != lastCache) {
            lastCache = cache;
            lastCount = 0;
        }
        if (cache) {
            saves += int64_t(cache->SaveCount() - lastCount);
            lastCount = cache->SaveCount();
        }
        if (world.ActiveSceneName() != scene) {
            scene = world.ActiveSceneName();
            ++sceneChanges;
        }
    }
    std::printf("soak: %lld taps (%lld on buttons), %lld scene changes, %lld saves\n",
                static_cast<long long>(taps), static_cast<long long>(buttonTaps),
                static_cast<long long>(sceneChanges), static_cast<long long>(saves));
    w.reset();
    engine::platform::PreferenceStore::CloseCurrent();
    engine::platform::SetDataDirectory({});
    EXPECT_GT(buttonTaps, 0);
    if (frames >= 20000) {
        EXPECT_GT(sceneChanges, 0);
    }
}
