// The crash campaign: a game saving its room, options and progress in a loop is killed at random
// moments, and after each kill the next start must find the store sound, the record one whole earlier
// save (never gone once written) and the key file unchanged.
//   ESCAPE_CRASH_KILLS (default 30; tools/crash-campaign.sh N runs N), ESCAPE_CRASH_SEED
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "data/Json.h"
#include "data/OptionData.h"
#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "engine/platform/Files.h"
#include "escape/EscArticle.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"

using game::EscSaveCache;
using game::SaveData;
namespace files = engine::platform::files;

namespace {

int64_t FromEnv(const char* _name, int64_t _default) {
    const char* v = std::getenv(_name);
    return v && *v ? std::strtoll(v, nullptr, 10) : _default;
}

// Save n writes n everywhere: the music name, the progress text, the options and the lamps (n's bits).
[[noreturn]] void SaveForever(test::SaveWorld& _w, int64_t _from, int _ready) {
    auto* cache = test::BindRecord("crash");
    for (int64_t n = _from + 1;; ++n) {
        for (int i = 1; i <= 3; ++i) {
            auto* lamp = _w->Get<game::EscToggle>("Room/View1/Lamp" + std::to_string(i));
            lamp->isOn = (n >> (i - 1)) & 1;
            EscSaveCache::AutoSave(lamp);
        }
        {
            SaveData::Batch batch;
            EscSaveCache::SaveBGM("Sounds/BGM/" + std::to_string(n));
            cache->Save();
            SaveData::SetString("ClearEscapes", std::string("n").append(std::to_string(n)));
        }
        game::OptionData::SetVolume(int(n % 101), 50);
        game::OptionData::SaveOption();
        if (_ready >= 0) {
            (void)!::write(_ready, "x", 1);
            ::close(_ready);
            _ready = -1;
        }
    }
}

} // namespace

TEST(CrashCampaign, KilledSavesLeaveOneWholeEarlierSave) {
    const int64_t kills = FromEnv("ESCAPE_CRASH_KILLS", 30);
    const auto seed = uint32_t(FromEnv("ESCAPE_CRASH_SEED", std::random_device{}()));
    std::printf("crash campaign: %lld kills, seed %u\n", static_cast<long long>(kills), seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    auto w = std::make_unique<test::SaveWorld>(test::LampRoom("crash", {false, false, false}));
    const std::string keyFile = w->KeyFile();
    const auto key = files::ReadAllBytes(keyFile);
    ASSERT_TRUE(key);
    w->Shutdown();
    int64_t last = 0;
    int64_t progressed = 0;
    for (int64_t round = 0; round < kills; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            engine::Log::SetConsole(false);
            w->Boot();
            SaveForever(*w, last, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        (void)!::read(ready[0], &byte, 1); // this run has saved at least once
        ::close(ready[0]);
        ::usleep(useconds_t(std::uniform_int_distribution<int>(0, 10000)(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        test::LogCapture log;
        w->Boot();
        const std::string where = "kill " + std::to_string(round);
        ASSERT_TRUE(w->Store().MovedAsidePath().empty()) << where;
        ASSERT_TRUE(w->Store().IsPersistent()) << where;
        ASSERT_EQ(files::ReadAllBytes(keyFile), key) << where;
        ASSERT_TRUE(EscSaveCache::ExistCacheEscape()) << "the record vanished, " << where;
        const std::string bgm = SaveData::GetString(EscSaveCache::KeyCacheBGM);
        ASSERT_EQ(bgm.rfind("Sounds/BGM/", 0), 0u) << where;
        const int64_t n = std::strtoll(bgm.c_str() + 11, nullptr, 10);
        ASSERT_GE(n, last) << where;
        // The progress was written in the record's batch: the same save, whole.
        ASSERT_EQ(SaveData::GetString("ClearEscapes"), std::string("n").append(std::to_string(n))) << where;
        auto data = game::Json::Parse(SaveData::GetString(EscSaveCache::KeyCacheEscapeData));
        ASSERT_TRUE(data && data->is_object()) << where;
        for (int i = 1; i <= 3; ++i)
            ASSERT_EQ((*data)["/View1/Lamp" + std::to_string(i) + "/Lamp" + std::to_string(i)],
                      bool((n >> (i - 1)) & 1))
                << where;
        // The options are their own commit: the same save or the one before.
        w->tw().Step();
        const int bgmVolume = game::OptionData::GetVolumeBGM();
        ASSERT_TRUE(bgmVolume == n % 101 || bgmVolume == (n + 100) % 101) << where;
        auto* cache = test::BindRecord("crash");
        ASSERT_TRUE(cache && cache->Load()) << where;
        // (The audio manager is not part of this world; only the saved data must not complain.)
        for (const auto& line : log.lines)
            ASSERT_TRUE(line.rfind("error: ", 0) != 0 || line.find("AudioManager") != std::string::npos)
                << line << " after " << where;
        progressed += n > last;
        last = n;
        w->Shutdown();
    }
    std::printf("crash campaign: %lld kills, %lld runs saved past the last, last save %lld\n",
                static_cast<long long>(kills), static_cast<long long>(progressed),
                static_cast<long long>(last));
    EXPECT_EQ(progressed, kills);
    EXPECT_FALSE(files::Exists(w->dir / SaveData::UnreadableDirectory));
}
