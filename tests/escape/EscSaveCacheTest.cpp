#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "data/Json.h"
#include "data/MD5.h"
#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "engine/platform/Files.h"
#include "escape/EscActionView.h"
#include "escape/EscArticle.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "escape/gimmicks/EscGimmick.h"
#include "frame/GameTime.h"

using game::EscSaveCache;
using game::Json;
using game::SaveData;

namespace {

// A saveable component whose state is a plain number (or nothing).
class Probe : public game::EscObject {
  public:
    int64_t value = 0;
    bool hasState = true;
    game::StateValue GetState() override { return hasState ? game::StateValue(value) : game::StateValue(); }
    void SetState(const game::StateValue& _obj, int32_t) override {
        value = _obj.is_number_integer() ? _obj.get<int64_t>() : -1;
    }
    void Fields(engine::FieldVisitor& _v) override {
        _v("value", value);
        _v("hasState", hasState);
    }
};

// Counts its runs, which shows whether restoring a view has triggered the view's move action.
class CountAction : public game::EscAction {
  public:
    int runs = 0;
    void Execute() override { ++runs; }
};

// Holds one part for each situation the tests need: probes with a number, Note without a state, a
// toggle, a gimmick, and two views to switch between. View1 names the action "moved" as its move
// action. The values here are what a fresh run starts with, before any load.
const char* kRoom = R"(
- name: Room
  components:
    - {type: EscSystem, escapeID: "ch01"}
    - {type: Probe, value: 1}
  children:
    - name: Views
      children:
        - name: View1
          components: [{type: EscActionView, moveAction: "#moved"}]
          children:
            - {name: Safe, components: [{type: Probe, value: 2}]}
            - {name: Note, components: [{type: Probe, hasState: false}]}
        - name: View2
          components: [{type: EscActionView}]
          children:
            - {name: Lamp, components: [{type: EscToggle, isOn: true}]}
            - {name: Lock, components: [{type: EscGimmick}]}
    - {name: Moved, components: [{type: CountAction, id: moved}]}
- name: Cache
  components: [{type: EscSaveCache}]
)";

std::string RoomWith(const std::string& _escapeID, bool _autoSaveOff = false) {
    std::string yaml = kRoom;
    // Replaces the first quoted chapter, six characters with its quotes, and adds the autoSaveOff
    // field behind it. For "ch02" the entry becomes escapeID: "ch02", autoSaveOff: false. The
    // scene text must keep "ch01" in that exact form, or the search fails and replace throws.
    yaml.replace(yaml.find("\"ch01\""), 6,
                 "\"" + _escapeID + "\", autoSaveOff: " + (_autoSaveOff ? "true" : "false"));
    return yaml;
}

class SaveCache : public ::testing::Test {
  protected:
    void SetUp() override { Start("ch01"); }
    // The clock is static and would otherwise stay fixed for the tests that follow.
    void TearDown() override { game::GameTime::clockOverride = nullptr; }

    // A new run (on the same data) with the room of that chapter, its cache initialised.
    void Start(const std::string& _escapeID, bool _autoSaveOff = false) {
        if (world) {
            world->SetExtra(RoomWith(_escapeID, _autoSaveOff));
            world->Restart();
        } else {
            world = std::make_unique<test::SaveWorld>(RoomWith(_escapeID, _autoSaveOff),
                                                      [](test::TestWorld& _tw) {
                                                          _tw.content().Registry().Register<Probe>();
                                                          _tw.content().Registry().Register<CountAction>();
                                                      });
        }
        Bind(_escapeID);
    }
    void Bind(const std::string& _escapeID) {
        cache = EscSaveCache::instance.get();
        ASSERT_NE(cache, nullptr);
        room = game::EscSystem::instance.get();
        cache->Initialize(_escapeID, room);
    }
    template <class T> T* At(const std::string& _path) { return (*world)->Get<T>("Room/" + _path); }
    std::string Stored(const char* _key) { return SaveData::GetString(_key, "<none>"); }
    void Step(int _n = 1) { (*world)->Step(_n); }

    std::unique_ptr<test::SaveWorld> world;
    EscSaveCache* cache = nullptr;
    game::EscSystem* room = nullptr;
};

} // namespace

TEST_F(SaveCache, KeysFollowTheObjectPathsInTreeOrder) {
    std::vector<std::string> keys;
    for (const auto& [key, esc] : cache->DicEsc())
        keys.emplace_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"Room", "/Views/View1/View1", "/Views/View1/Safe/Safe",
                                        "/Views/View1/Note/Note", "/Views/View2/View2",
                                        "/Views/View2/Lamp/Lamp", "/Views/View2/Lock/Lock", "/Moved/Moved"}));
    // Only components with a state are in the record (a gimmick always has its flag).
    EXPECT_EQ(
        Json::Write(cache->dicCache),
        R"({"Room":1,"/Views/View1/Safe/Safe":2,"/Views/View2/Lamp/Lamp":true,"/Views/View2/Lock/Lock":false})");

    // Two siblings of one name: a warning, and only the later one is tracked.
    test::LogCapture log;
    auto* views = (*world)->Find("Room/Views");
    for (int64_t v : {10, 20}) {
        auto* twin = world->tw().world().CreateObject("Twin", views);
        twin->AddComponent<Probe>()->value = v;
    }
    cache->Initialize("ch01", room);
    EXPECT_EQ(cache->dicCache["/Views/Twin/Twin"], 20);
    if (game::Debug::IsEnable()) {
        EXPECT_TRUE(log.Has("warning: please rename object. exist same name child. [/Views/Twin]"));
    }
}

// A room far larger than the test room: its tree's nodes and texts fill many blocks, and its table of
// components is probed past collisions. Every component is found under its key, records its own change,
// and the record goes round through a snapshot.
TEST_F(SaveCache, ALargeRoomKeysAndRecordsEveryComponent) {
    auto& w = world->tw().world();
    auto* views = (*world)->Find("Room/Views");
    std::vector<Probe*> parts;
    for (int v = 0; v < 30; ++v) {
        // Long names, so that the texts pass a block of their own.
        auto* view = w.CreateObject("AVeryLongViewNameToFillTheTextsOfTheTree" + std::to_string(v), views);
        for (int i = 0; i < 100; ++i) {
            auto* part = w.CreateObject("Part" + std::to_string(i), view)->AddComponent<Probe>();
            part->value = v * 100 + i;
            parts.push_back(part);
        }
    }
    cache->Initialize("ch01", room);
    for (auto* part : parts) {
        const std::string name = part->Object()->Name();
        const std::string key = "/Views/" + part->Object()->Parent()->Name() + "/" + name + "/" + name;
        auto it = cache->DicEsc().find(key);
        ASSERT_NE(it, cache->DicEsc().end()) << key;
        EXPECT_EQ(it->second.get(), part);
        EXPECT_EQ(cache->dicCache[key], part->value);
    }
    for (size_t i = 0; i < parts.size(); i += 7) {
        parts[i]->value = -100 - int64_t(i);
        EscSaveCache::AutoSave(parts[i]);
    }
    const auto snapshot = cache->Take();
    for (auto* part : parts)
        part->value = 0;
    cache->Restore(snapshot);
    for (size_t i = 0; i < parts.size(); ++i) {
        const int64_t expected = i % 7 == 0 ? -100 - int64_t(i) : int64_t((i / 100) * 100 + i % 100);
        EXPECT_EQ(parts[i]->value, expected) << i;
        const std::string name = parts[i]->Object()->Name();
        EXPECT_EQ(cache->dicCache["/Views/" + parts[i]->Object()->Parent()->Name() + "/" + name + "/" + name],
                  expected);
    }
    // Built again over the same room, the tree reuses its blocks and says the same.
    cache->Initialize("ch01", room);
    EXPECT_EQ(cache->DicEsc().size(), parts.size() + 8);
    EXPECT_EQ(Json::Write(cache->Take().states), Json::Write(snapshot.states));
}

TEST_F(SaveCache, AutomaticSavesWaitForRunningActionsAndGimmicksAndCoalesce) {
    auto* safe = At<Probe>("Views/View1/Safe");
    auto* lock = At<game::EscGimmick>("Views/View2/Lock");
    auto* action = At<CountAction>("Moved");

    safe->value = 5;
    // One component, no argument and a list: three requests of different forms in one frame, which
    // must end in a single write at the next step.
    EscSaveCache::AutoSave(safe);
    EscSaveCache::AutoSave();
    EscSaveCache::AutoSave(std::vector<game::EscObject*>{safe});
    EXPECT_EQ(cache->SaveCount(), 0u);
    Step();
    EXPECT_EQ(cache->SaveCount(), 1u);
    // Further frames without a request write nothing.
    Step(3);
    EXPECT_EQ(cache->SaveCount(), 1u);
    EXPECT_EQ(Json::Parse(Stored("CacheEscapeData"))->at("/Views/View1/Safe/Safe"), 5);

    // The same action is started twice and so needs two ends. The gimmick holds the save back
    // separately.
    EscSaveCache::StartAction(action);
    EscSaveCache::StartAction(action);
    EscSaveCache::StartGimmick(lock);
    EscSaveCache::AutoSave();
    Step(5);
    EXPECT_EQ(cache->SaveCount(), 1u);
    EscSaveCache::EndAction(action);
    Step(2);
    EXPECT_EQ(cache->SaveCount(), 1u) << "each run is reported: the second run of the action still runs";
    // The first of these ends the second run; the other has no start left to match, and must not
    // release the gimmick's hold.
    EscSaveCache::EndAction(action);
    EscSaveCache::EndAction(action);
    Step(2);
    EXPECT_EQ(cache->SaveCount(), 1u); // the gimmick still runs
    EscSaveCache::EndGimmick(lock);
    Step();
    EXPECT_EQ(cache->SaveCount(), 2u);

    // An explicit save writes at once, even mid-action, and leaves a pending request pending.
    EscSaveCache::StartAction(action);
    EscSaveCache::AutoSave();
    cache->Save();
    EXPECT_EQ(cache->SaveCount(), 3u);
    // The save just made does not count as the automatic one, so the request is served once the
    // action ends.
    EXPECT_TRUE(cache->saveFlag);
    EscSaveCache::EndAction(action);
    Step();
    EXPECT_EQ(cache->SaveCount(), 4u);
    cache->StopAutoSave();

    // A component that had no state when the map was built is not added by a request.
    auto* note = At<Probe>("Views/View1/Note");
    note->hasState = true;
    EscSaveCache::AutoSave(note);
    Step();
    EXPECT_FALSE(Json::Parse(Stored("CacheEscapeData"))->contains("/Views/View1/Note/Note"));
    // With true the save gathers the states anew, so Note gets its entry now that it has one.
    cache->Save(true);
    EXPECT_TRUE(Json::Parse(Stored("CacheEscapeData"))->contains("/Views/View1/Note/Note"));
}

TEST_F(SaveCache, ARoomWithAutomaticSavesOffOnlySavesWhenAsked) {
    // Replaces the room from SetUp with one that ignores automatic requests.
    Start("ch01", true);
    EscSaveCache::AutoSave();
    Step(3);
    EXPECT_EQ(cache->SaveCount(), 0u);
    EXPECT_FALSE(EscSaveCache::ExistCacheEscape());
}

TEST_F(SaveCache, ASaveIsOneWholeRecordAndLoadRestoresIt) {
    // A fixed clock gives the stored time a known value.
    game::GameTime::clockOverride = [] { return 1700000000.0; };
    // Makes View2 the active view, so the record differs from the room's starting state in its
    // view as well as in a value.
    At<game::EscActionView>("Views/View2")->Execute();
    At<Probe>("Views/View1/Safe")->value = 7;
    cache->Save(true);
    EscSaveCache::SaveBGM("Sounds/BGM/room");
    cache->Save();
    // Counting commits shows that the changed record and the removal of the music key reach the
    // store together, as one commit.
    const uint64_t commits = world->Store().CommitCount();
    EscSaveCache::SaveBGM("");
    cache->Save();
    EXPECT_EQ(world->Store().CommitCount(), commits + 1);
    EXPECT_EQ(Stored("CacheEscapeBGM"), "<none>"); // no music now: no earlier save's music left behind
    EscSaveCache::SaveBGM("Sounds/BGM/room");
    cache->Save();

    std::string id;
    int64_t time = 0;
    ASSERT_TRUE(EscSaveCache::GetCacheEscapeID(id, time));
    EXPECT_EQ(id, "ch01");
    EXPECT_EQ(time, 1700000000);
    EXPECT_EQ(Stored("CacheEscapeActiveView"), "/Views/View2/View2");

    // Restarts on the same data and the same scene text; only the objects are new.
    world->Restart();
    Bind("ch01");
    auto* moved = At<CountAction>("Moved");
    // Still the scene's own value before the load, so the 7 after it can come only from the
    // record.
    EXPECT_EQ(At<Probe>("Views/View1/Safe")->value, 2);
    ASSERT_TRUE(cache->Load());
    EXPECT_EQ(At<Probe>("Views/View1/Safe")->value, 7);
    EXPECT_TRUE((*world)->Find("Room/Views/View2")->ActiveSelf());
    EXPECT_FALSE((*world)->Find("Room/Views/View1")->ActiveSelf());
    EXPECT_EQ(moved->runs, 0); // a restored view does not run its move action
    EXPECT_EQ(EscSaveCache::GetCacheBgmName(), "Sounds/BGM/room");
}

// Saves reuse the room of the record's text, cipher and hex: a record that shrinks must not keep the tail
// of a longer one, and the stored value is what storing that text on its own gives.
TEST_F(SaveCache, EverySaveStoresExactlyItsOwnRecordWhateverCameBefore) {
    auto* safe = At<Probe>("Views/View1/Safe");
    // The texts run from 19 digits to 1, then 12 characters, then 1 again, so both shrinking and
    // growing records are covered.
    for (int64_t value : {int64_t(1234567890123456789), int64_t(5), int64_t(-77777777777), int64_t(0)}) {
        safe->value = value;
        cache->Save(true);
        const std::string record = Json::Write(cache->dicCache);
        // Guards the comparisons below: the record must really hold the new number, not an earlier
        // one.
        ASSERT_NE(record.find(std::to_string(value)), std::string::npos);
        EXPECT_EQ(Stored("CacheEscapeData"), record) << value;
        SaveData::SetString("plain copy", record);
        auto& store = world->Store();
        // Compares the values as the store holds them, not as SaveData reads them back. This
        // relies on equal text giving equal stored values under both keys.
        EXPECT_EQ(store.GetString(SaveData::GetKey("CacheEscapeData")),
                  store.GetString(SaveData::GetKey("plain copy")))
            << value;
    }
}

TEST_F(SaveCache, LoadLeavesOtherChaptersAndDamagedRecordsAlone) {
    test::LogCapture log;
    EXPECT_FALSE(cache->Load());
    cache->Save();
    Start("ch02");
    EXPECT_FALSE(cache->Load());
    EXPECT_EQ(Stored("CacheEscapeID"), "ch01"); // neither loaded nor deleted
    if (game::Debug::IsEnable()) {
        EXPECT_TRUE(log.Has("warning: other save data. [ch01] vs [ch02]"));
    }

    Start("ch01");
    SaveData::DeleteKey("CacheEscapeData");
    EXPECT_FALSE(cache->Load());
    if (game::Debug::IsEnable()) {
        EXPECT_TRUE(log.Has("warning: no save data"));
    }

    for (const char* damaged : {"[1,2]", "{\"a\":", "42"}) {
        SaveData::SetString("CacheEscapeData", damaged);
        EXPECT_FALSE(cache->Load()) << damaged;
        EXPECT_EQ(At<Probe>("Views/View1/Safe")->value, 2);
    }
    EXPECT_EQ(std::filesystem::exists(world->dir / SaveData::UnreadableDirectory), true);

    // Keys the room no longer has stay in the record and are written again; they are named once.
    SaveData::SetString("CacheEscapeData",
                        R"({"/Gone/Gone":3,"/Views/View1/Safe/Safe":"wrong kind","/Views/Old/Old":true})");
    const size_t before = log.Count("found no object");
    EXPECT_TRUE(cache->Load());
    EXPECT_EQ(At<Probe>("Views/View1/Safe")->value, -1);
    cache->Save();
    EXPECT_TRUE(Json::Parse(Stored("CacheEscapeData"))->contains("/Gone/Gone"));
    if (game::Debug::IsEnable()) {
        EXPECT_EQ(log.Count("found no object"), before + 1);
        EXPECT_TRUE(log.Has("warning: saved states found no object in this room. [ch01] 2: /Gone/Gone, "
                            "/Views/Old/Old"));
    }
}

// A record of a later build's version is not read as this build's: kept aside, the escape starts anew.
// Records of this build's first version carry no version, as every record before versions.
TEST_F(SaveCache, ARecordOfAVersionThisBuildDoesNotKnowIsKeptAsideNotRead) {
    test::LogCapture log;
    cache->Save();
    EXPECT_FALSE(SaveData::ExistKey("CacheEscapeVersion"));
    At<Probe>("Views/View1/Safe")->value = 7;
    for (int32_t version : {game::StateVisitor::RecordVersion + 1, 0}) {
        SaveData::SetInt("CacheEscapeVersion", version);
        EXPECT_FALSE(cache->Load()) << version;
        EXPECT_EQ(At<Probe>("Views/View1/Safe")->value, 7);
    }
    EXPECT_TRUE(std::filesystem::exists(world->dir / SaveData::UnreadableDirectory));
    if (game::Debug::IsEnable()) {
        EXPECT_TRUE(log.Has("save data of version [2] this build can't read"));
    }
    SaveData::SetInt("CacheEscapeVersion", 1);
    EXPECT_TRUE(cache->Load());
    EXPECT_EQ(At<Probe>("Views/View1/Safe")->value, 2);
    cache->Save();
    EXPECT_FALSE(SaveData::ExistKey("CacheEscapeVersion"));
}

// One record is stored: a room that writes or deletes it over another chapter's (the opening played
// again by itself over a chapter in progress) keeps that one aside first, unless the player just chose
// to delete it on the home screen.
TEST_F(SaveCache, ARecordOfAnotherChapterIsKeptAsideBeforeItIsReplacedOrDeleted) {
    auto keptData = [&] {
        const std::string hex = world->Store().GetString(SaveData::GetKey("CacheEscapeData"));
        return world->dir / (std::string(SaveData::UnreadableDirectory) + "/" +
                             SaveData::GetKey("CacheEscapeData") + "-" + game::MD5::GetHash(hex) + ".hex");
    };
    cache->Save();
    std::string kept = keptData();
    Start("ch02");
    cache->DeleteCache();
    EXPECT_FALSE(SaveData::ExistKey("CacheEscapeID"));
    EXPECT_TRUE(std::filesystem::exists(kept)) << "deleted without a copy";

    Start("ch01");
    At<Probe>("Views/View1/Safe")->value = 5;
    cache->Save(true);
    kept = keptData();
    Start("ch02");
    cache->Save();
    EXPECT_EQ(Stored("CacheEscapeID"), "ch02");
    EXPECT_TRUE(std::filesystem::exists(kept)) << "replaced without a copy";

    // Answered on the home screen: nothing kept.
    Start("ch01");
    At<Probe>("Views/View1/Safe")->value = 6;
    cache->Save(true);
    kept = keptData();
    EscSaveCache::ReleaseRecord("ch01");
    Start("ch02");
    cache->Save();
    EXPECT_FALSE(std::filesystem::exists(kept));
}

// The restart mark drops the record's data and active view but keeps chapter, time and music, so
// the chapter can still be listed. The next ordinary save clears the mark and writes the data
// again.
TEST_F(SaveCache, TheRestartMarkKeepsTheChapterListedUntilTheNextSave) {
    game::GameTime::clockOverride = [] { return 1700000100.0; };
    EscSaveCache::SaveBGM("Sounds/BGM/room");
    cache->Save();
    cache->SaveForceInit();
    std::string id;
    int64_t time = 0;
    EXPECT_TRUE(EscSaveCache::GetCacheEscapeID(id, time));
    EXPECT_EQ(id, "ch01");
    EXPECT_EQ(time, 1700000100);
    EXPECT_TRUE(EscSaveCache::IsRestartInit());
    EXPECT_FALSE(SaveData::ExistKey("CacheEscapeData"));
    EXPECT_FALSE(SaveData::ExistKey("CacheEscapeActiveView"));
    EXPECT_EQ(Stored("CacheEscapeBGM"), "Sounds/BGM/room");
    cache->Save();
    EXPECT_FALSE(EscSaveCache::IsRestartInit());
    EXPECT_TRUE(SaveData::ExistKey("CacheEscapeData"));
}

TEST_F(SaveCache, ADeletedRecordIsNeverWrittenAgainByThatRoom) {
    cache->Save();
    // Sets the restart mark too, so that the deletion has that key to remove as well.
    cache->SaveForceInit();
    const uint64_t commits = world->Store().CommitCount();
    // Leaves a request pending when the record is deleted; the steps further down show that it is
    // dropped.
    EscSaveCache::AutoSave();
    cache->DeleteCache();
    // All the keys go in one commit, so the store is not left with part of a record.
    EXPECT_EQ(world->Store().CommitCount(), commits + 1);
    for (const char* key : {"CacheEscapeID", "CacheEscapeData", "CacheEscapeActiveView", "CacheEscapeBGM",
                            "CacheEscapeTime", "CacheEscapeForceInit"}) {
        EXPECT_FALSE(SaveData::ExistKey(key)) << key;
    }
    // Starts with text in it, so the check shows that a failed lookup clears the id rather than
    // leaving it alone.
    std::string id = "x";
    int64_t time = 0;
    EXPECT_FALSE(EscSaveCache::GetCacheEscapeID(id, time));
    EXPECT_EQ(id, "");
    EXPECT_EQ(time, -1);

    // A late state change of the ending room, an explicit save, a restart mark: none writes.
    EscSaveCache::AutoSave(At<Probe>("Views/View1/Safe"));
    Step(3);
    cache->Save(true);
    cache->SaveForceInit();
    EXPECT_FALSE(EscSaveCache::ExistCacheEscape());
    // The count has not moved since the deletion, which also rules out a write that was removed
    // again.
    EXPECT_EQ(world->Store().CommitCount(), commits + 1);
}

namespace {

// A room of many saveable parts, every one holding the number of the save that wrote it.
std::string CrashRoom() {
    std::string yaml = R"(
- name: Room
  components: [{type: EscSystem, escapeID: "crash"}]
  children:
    - name: Views
      children:
        - name: View1
          components: [{type: EscActionView}]
          children:
)";
    // The indentation must stay at twelve spaces to place each part in the list under View1's
    // children. The parts are the only components here that put a state in the record, so it holds
    // 60 entries.
    for (int i = 0; i < 60; ++i) {
        yaml += "            - {name: Part" + std::to_string(i) + ", components: [{type: Probe}]}\n";
    }
    return yaml + "- {name: Cache, components: [{type: EscSaveCache}]}\n";
}

// One program run over the data directory, the room built and its cache initialised.
std::unique_ptr<test::TestWorld> CrashRun() {
    auto tw = std::make_unique<test::TestWorld>();
    tw->content().Registry().Register<Probe>();
    tw->Load("- {name: System, components: [{type: SaveData}]}\n" + CrashRoom());
    tw->Step();
    EscSaveCache::instance->Initialize("crash", game::EscSystem::instance.get());
    return tw;
}

// The child: saves numbered records as fast as it can until it is killed; says so once it is saving.
[[noreturn]] void SaveForever(int _ready) {
    auto tw = CrashRun();
    // Carries on from the number stored last, so the numbers keep rising from one killed run to
    // the next.
    int64_t n = SaveData::GetLong(EscSaveCache::KeyCacheTime, 0);
    auto probes = (*tw)->Find("Room")->GetComponentsInChildren<Probe>(true);
    for (;;) {
        ++n;
        // The save number also serves as the time. With the music name and every part carrying it
        // too, a record mixed from two saves shows at once. The lambda copies n, so each save
        // keeps its own number.
        game::GameTime::clockOverride = [n] { return double(n); };
        for (auto* p : probes)
            p->value = n;
        EscSaveCache::SaveBGM("Sounds/BGM/" + std::to_string(n));
        EscSaveCache::instance->Save(true);
        // Reports only after the first save has returned, and only once, since the descriptor is
        // set to -1 afterwards.
        if (_ready >= 0) {
            (void)!::write(_ready, "s", 1);
            ::close(_ready);
            _ready = -1;
        }
    }
}

} // namespace

TEST(SaveCacheCrash, AKilledSaveLeavesOneWholeEarlierRecord) {
    test::TempDir dir;
    engine::platform::SetDataDirectory(dir.path());
    CrashRun().reset(); // the key file exists before the first kill
    // Closes the store before forking, so that parent and child do not share an open one.
    engine::platform::PreferenceStore::CloseCurrent();

    const unsigned seed = std::random_device{}();
    // Any failure prints the seed, which repeats the delays, though not the exact moment at which
    // a kill lands.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The highest save number found so far; a later round may not fall below it.
    int64_t last = 0;
    int progressed = 0;
    for (int round = 0; round < 300; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child stays in SaveForever until it is killed, so it does not run the checks below
        // or start children of its own.
        if (pid == 0) {
            ::close(ready[0]);
            SaveForever(ready[1]);
        }
        ::close(ready[1]);
        // The read waits for the child's first save. The parent has closed its own write end, so a
        // child that dies early ends the wait instead of blocking it. A random delay of up to 8 ms
        // then spreads the kills over different points of a save.
        char byte = 0;
        (void)!::read(ready[0], &byte, 1); // the first save of this run is done
        ::close(ready[0]);
        ::usleep(useconds_t(std::uniform_int_distribution<int>(0, 8000)(random)));
        ::kill(pid, SIGKILL);
        // Waiting for the child makes sure it is gone before the parent opens the same directory.
        int status = 0;
        ::waitpid(pid, &status, 0);

        test::LogCapture log;
        auto tw = CrashRun();
        // The store must have opened its file as it stands, without setting it aside.
        ASSERT_TRUE(engine::platform::PreferenceStore::Current()->MovedAsidePath().empty())
            << "round " << round;
        // A missing record is accepted only while no earlier round has found one.
        if (!EscSaveCache::ExistCacheEscape()) {
            ASSERT_EQ(last, 0) << "a record vanished in round " << round;
            continue;
        }
        const int64_t n = SaveData::GetLong(EscSaveCache::KeyCacheTime, -1);
        ASSERT_GE(n, last) << "round " << round;
        // Adds 1 when this round's child got past the last number, otherwise 0.
        progressed += n > last;
        last = n;
        ASSERT_EQ(SaveData::GetString(EscSaveCache::KeyCacheEscapeID), "crash");
        // If the time says 7, the music must be Sounds/BGM/7 and each of the 60 parts must hold 7.
        ASSERT_EQ(SaveData::GetString(EscSaveCache::KeyCacheBGM), "Sounds/BGM/" + std::to_string(n));
        ASSERT_EQ(SaveData::GetString(EscSaveCache::KeyCacheActiveView), "/Views/View1/View1");
        auto data = Json::Parse(SaveData::GetString(EscSaveCache::KeyCacheEscapeData));
        ASSERT_TRUE(data && data->is_object()) << "round " << round;
        ASSERT_EQ(data->size(), 60u);
        for (const auto& [key, value] : data->items())
            ASSERT_EQ(value, n) << key << " in round " << round;
        ASSERT_EQ(log.Count("error: "), 0u) << log.lines.front();
        // The world goes first, then the store it used, so the next fork starts with neither open.
        tw.reset();
        engine::platform::PreferenceStore::CloseCurrent();
    }
    EXPECT_EQ(progressed, 300); // every run saved at least once before it was killed
    EXPECT_FALSE(engine::platform::files::Exists(dir / SaveData::UnreadableDirectory));
    // The data directory applies to the whole process, so it is reset before other tests use it.
    engine::platform::SetDataDirectory({});
}

// An older release saved the safe and its view under the names they had then: with the room's renamed
// lines the resume hands those states to today's objects and shows the view, nothing left over; without
// them the states find no object and the safe starts as new.
TEST_F(SaveCache, ARenamedObjectResumesWhatAnOlderReleaseSavedUnderItsOldName) {
    const std::string older = R"({"Room":1,"/Views/Strongbox/Safe/Safe":9,"/Views/View2/Lamp/Lamp":false,)"
                              R"("/Views/View2/Lock/Lock":true})";
    auto store = [&] {
        SaveData::SetString("CacheEscapeID", "ch01");
        SaveData::SetString("CacheEscapeData", older);
        SaveData::SetString("CacheEscapeActiveView", "/Views/Vault/Vault");
        SaveData::SetLong("CacheEscapeTime", 1);
    };
    store();
    cache->SetRenamed({{"/Views/Strongbox/Safe/Safe", "/Views/View1/Safe/Safe"},
                       {"/Views/Vault/Vault", "/Views/View1/View1"}});
    ASSERT_TRUE(cache->Load());
    EXPECT_EQ(At<Probe>("Views/View1/Safe")->value, 9);
    EXPECT_FALSE(At<game::EscToggle>("Views/View2/Lamp")->isOn);
    EXPECT_TRUE(At<game::EscGimmick>("Views/View2/Lock")->flag);
    EXPECT_TRUE(cache->Orphans().empty());
    EXPECT_TRUE((*world)->Find("Room/Views/View1")->ActiveSelf());
    // The next save is today's record: the new key only.
    cache->Save();
    auto saved = Json::Parse(Stored("CacheEscapeData"));
    EXPECT_EQ((*saved)["/Views/View1/Safe/Safe"], 9);
    EXPECT_FALSE(saved->contains("/Views/Strongbox/Safe/Safe"));

    Start("ch01");
    store();
    ASSERT_TRUE(cache->Load());
    EXPECT_EQ(At<Probe>("Views/View1/Safe")->value, 2);
    EXPECT_EQ(cache->Orphans(), (std::vector<std::string>{"/Views/Strongbox/Safe/Safe"}));
}
