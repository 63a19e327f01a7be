#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/Json.h"
#include "devtools/SceneRoomPreview.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/TempDir.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "frame/SceneInitialize.h"
#include "frame/SceneNames.h"
#include "frame/SceneSequence.h"
#include "frame/UIForeground.h"
#include "support/TestWorld.h"

namespace {

using game::EscSaveCache;
using game::EscSystem;

// The test room in the preview scene over a data folder of its own, as the room solver plays it: a
// state is taken from the live room and given back to it in place.
class Preview {
  public:
    explicit Preview(const std::string& _data) {
        engine::platform::SetDataDirectory(_data);
        tw = std::make_unique<test::TestWorld>();
        std::string error;
        EXPECT_TRUE(game::SceneRoomPreview::UseRoom(tw->content(), "Rooms/TestRoom.yaml", error)) << error;
        game::SceneInitialize::firstScene = game::scenes::RoomPreview;
        tw->LoadScene(game::scenes::Initialize);
        EXPECT_TRUE(tw->StepUntil([] {
            auto* s = EscSystem::instance.get();
            auto* c = EscSaveCache::instance.get();
            return s && c && s->Initialized() && c->escSystem.get() == s && s->ActiveView() &&
                   game::SceneSequence::nowScene() == game::scenes::RoomPreview;
        }));
        // The preview starts the room (its start view, or the record it resumes) a moment after.
        tw->StepSeconds(1.5);
    }
    ~Preview() {
        tw.reset();
        engine::platform::PreferenceStore::CloseCurrent();
        engine::platform::SetDataDirectory({});
    }
    EscSaveCache& Cache() { return *EscSaveCache::instance.get(); }
    // Played on until fades and the solve effects are over.
    void Rest() { tw->StepSeconds(2); }
    std::unique_ptr<test::TestWorld> tw;
};

// What two snapshots hold, side by side in a failure.
std::string Text(const EscSaveCache::Snapshot& _s) {
    return "view " + _s.view + ", bgm " + _s.bgm + "\n" + game::Json::Write(_s.states);
}

bool Same(const EscSaveCache::Snapshot& _a, const EscSaveCache::Snapshot& _b) {
    return _a.view == _b.view && _a.bgm == _b.bgm &&
           game::Json::Write(_a.states) == game::Json::Write(_b.states);
}

// The room solver reaches each state by restoring it in place in a room that stands elsewhere: that
// must give the room exactly what a fresh resume of the same record gives, or the search would explore
// states no player can have (and miss ones they can).
TEST(RoomRestore, ARestoreInPlaceGivesTheStateAFreshResumeGives) {
    test::TempDir played, resumed;
    EscSaveCache::Snapshot start, middle;
    {
        Preview room(played.path());
        start = room.Cache().Take();
        // The drawer's coin taken and the dial turned to its answer: items, a solved puzzle, a view.
        ASSERT_TRUE(room.tw->Tap("/SceneRoomPreview/Canvas/Room/Views/View1/Drawer"));
        room.Rest();
        ASSERT_TRUE(room.tw->Tap("/SceneRoomPreview/Canvas/Room/Views/DrawerView/CoinSpot"));
        room.Rest();
        middle = room.Cache().Take();
        ASSERT_FALSE(Same(start, middle));
        room.Cache().Save();

        // Back to the start in place, then forward again: each as taken.
        room.Cache().Restore(start);
        room.tw->Step();
        EXPECT_TRUE(Same(room.Cache().Take(), start)) << Text(room.Cache().Take()) << "\nwanted\n"
                                                      << Text(start);
        room.Cache().Restore(middle);
        room.tw->Step();
        EXPECT_TRUE(Same(room.Cache().Take(), middle)) << Text(room.Cache().Take()) << "\nwanted\n"
                                                       << Text(middle);
    }
    std::filesystem::copy(played.path(), resumed.path(), std::filesystem::copy_options::recursive);
    Preview again(resumed.path());
    ASSERT_TRUE(again.Cache().Resumed());
    EXPECT_TRUE(Same(again.Cache().Take(), middle)) << Text(again.Cache().Take()) << "\nwanted\n"
                                                    << Text(middle);
}

} // namespace
