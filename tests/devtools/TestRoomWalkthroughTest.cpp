#include <gtest/gtest.h>

#include <string>

#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "escape/EscSaveCache.h"
#include "support/RunGame.h"

namespace {

// The saved escape a data folder holds after the game has run on it.
std::string SavedEscape(test::SaveWorld& _data) {
    _data.Restart();
    std::string saved = game::SaveData::GetString(game::EscSaveCache::KeyCacheEscapeData, "<none>") + "\n" +
                        game::SaveData::GetString(game::EscSaveCache::KeyCacheActiveView, "<none>");
    _data.Shutdown();
    return saved;
}

test::GameRun Play(test::SaveWorld& _data, const std::string& _script, double _seconds) {
    auto run =
        test::RunGame("--headless --scene RoomPreview --data-dir " + _data.dir.path() + " --script " +
                      ESCAPE_TEST_FIXTURES "/testroom/" + _script + " --seconds " + std::to_string(_seconds));
    EXPECT_EQ(run.code, 0) << _script << "\n" << run.out;
    return run;
}

// The test room cleared by taps, quitting after each puzzle and going on in a new run from what was
// saved, ends exactly where a walk through it without quitting ends.
TEST(TestRoomWalkthrough, QuittingAfterEachPuzzleEndsWhereOneRunEnds) {
    test::SaveWorld whole;
    whole.Shutdown();
    Play(whole, "whole.yaml", 26);
    const std::string once = SavedEscape(whole);
    EXPECT_NE(once.find(R"("/Views/View4/Door/Door":true)"), std::string::npos) << once;

    test::SaveWorld parts;
    parts.Shutdown();
    for (const char* part : {"part0.yaml", "part1.yaml", "part2.yaml", "part3.yaml", "part4.yaml"}) {
        auto run = Play(parts, part, 9);
        // Each run starts where the one before stopped: its first step expects that view.
        EXPECT_EQ(run.out.find("not shown"), std::string::npos) << part << "\n" << run.out;
    }
    EXPECT_EQ(SavedEscape(parts), once);
}

} // namespace
