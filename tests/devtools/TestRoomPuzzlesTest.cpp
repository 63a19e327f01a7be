#include <gtest/gtest.h>

#include <string>

#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "escape/EscSaveCache.h"
#include "support/RunGame.h"

namespace {

// Every puzzle of the test room solved by taps, keys and typed text (a wrong word, then the right one
// composed first), with two hints on the way: each puzzle's flag is in what the room saved.
TEST(TestRoomPuzzles, AWalkthroughSolvesEveryPuzzleTheSideChainIncluded) {
    test::SaveWorld data;
    data.Shutdown();
    auto run = test::RunGame("--headless --scene RoomPreview --data-dir " + data.dir.path() + " --script " +
                             ESCAPE_TEST_FIXTURES "/testroom/puzzles.yaml");
    ASSERT_EQ(run.code, 0) << run.out;
    data.Restart();
    const std::string saved = game::SaveData::GetString(game::EscSaveCache::KeyCacheEscapeData, "<none>");
    for (const char* key :
         {"/Views/View2/Goal/Goal", "/Views/View2/Niche/Coin/Coin", "/Views/DrawerView/CoinSpot/CoinSpot",
          "/Views/DrawerView/Bank/Bank", "/Views/DrawerView/Signal/Signal",
          "/Views/BoxOpenView/KeySpot/KeySpot", "/Views/TilesView/Tiles/Tiles", "/Views/SafeView/Lock/Lock",
          "/Views/TerminalView/Pass/Pass", "/Views/View4/Door/Door"})
        EXPECT_NE(saved.find(std::string("\"") + key + "\":true"), std::string::npos) << key << "\n" << saved;
    // The wrong word was turned away before the right one was taken.
    EXPECT_LT(run.out.find("text \"ひかる\""), run.out.find("composing \"あか\""));
}

} // namespace
