#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "escape/EscSaveCache.h"
#include "support/RunGame.h"

namespace {

namespace fs = std::filesystem;

std::string SavedRoom(test::SaveWorld& _data) {
    _data.Restart();
    std::string saved = game::SaveData::GetString(game::EscSaveCache::KeyCacheEscapeData, "<none>");
    _data.Shutdown();
    return saved;
}

// A play of the test room to its clear, driven by taps on objects and on points, keys, a composition and
// typed text as input events, recorded; the recording played again on a fresh data folder reaches the
// same clear with the same saved room.
TEST(Recorder, APlayRecordedReplaysToTheSameEnd) {
    const fs::path file =
        fs::temp_directory_path() / ("escape-record-" + std::to_string(::getpid()) + ".yaml");
    test::SaveWorld first;
    first.Shutdown();
    auto played =
        test::RunGame("--headless --scene RoomPreview --data-dir " + first.dir.path() + " --script " +
                      ESCAPE_TEST_FIXTURES "/testroom/puzzles.yaml --record " + file.string());
    ASSERT_EQ(played.code, 0) << played.out;
    std::ifstream in(file);
    std::stringstream recorded;
    recorded << in.rdbuf();
    const std::string script = recorded.str();
    for (const char* step : {"tap: /SceneRoomPreview/Canvas/Room/UI/RightButton}",
                             "tap: /SceneRoomPreview/Canvas/Room/ItemLayer/ItemBar/Key}", "key: Escape}",
                             "text: \"あかり\"}", "text: \"ひかる\"}"})
        EXPECT_NE(script.find(step), std::string::npos) << step << "\n" << script;
    // The composition is the field's own business; only what was committed is played again.
    EXPECT_EQ(script.find("あか\"}"), std::string::npos) << script;

    test::SaveWorld second;
    second.Shutdown();
    auto replayed = test::RunGame("--headless --scene RoomPreview --data-dir " + second.dir.path() +
                                  " --script " + file.string());
    EXPECT_EQ(replayed.code, 0) << replayed.out;
    EXPECT_NE(replayed.out.find("EndEscape!!!!"), std::string::npos) << replayed.out;
    EXPECT_EQ(SavedRoom(second), SavedRoom(first));
    fs::remove(file);
}

// A file that cannot be written is said at once: the play is not started unrecorded.
TEST(Recorder, AFileThatCannotBeWrittenEndsTheRunAtOnce) {
    auto run = test::RunGame("--headless --frames 5 --record /nonexistent-folder/x.yaml");
    EXPECT_EQ(run.code, 73) << run.out;
    EXPECT_NE(run.out.find("escape-game: --record /nonexistent-folder/x.yaml: can't be written"),
              std::string::npos)
        << run.out;
}

} // namespace
