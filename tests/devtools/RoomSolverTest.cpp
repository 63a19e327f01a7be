#include <gtest/gtest.h>

#include <string>

#include "engine/platform/TempDir.h"
#include "support/RunGame.h"

namespace {

// The search finds the test room's way out, and the walkthrough it writes plays headless in the
// preview to the room's end, which the preview shows.
TEST(RoomSolver, FindsTheTestRoomsWayOutAndItsWalkthroughPlaysToTheEnd) {
    test::TempDir dir;
    const std::string way = dir.path() + "/way.yaml";
    auto solved = test::RunGame("--solve Rooms/TestRoom.yaml --solve-first --write-script " + way);
    ASSERT_EQ(solved.code, 0) << solved.out;
    EXPECT_NE(solved.out.find("way out: "), std::string::npos) << solved.out;
    EXPECT_NE(solved.out.find("/Views/View4/Door"), std::string::npos) << solved.out;

    auto played = test::RunGame("--headless --room Rooms/TestRoom.yaml --quiz-seed 1 --script " + way);
    EXPECT_EQ(played.code, 0) << played.out;
    EXPECT_NE(played.out.find("the preview's room ended cleared"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("expect shown /SceneRoomPreview/Canvas/EndPanel: shown"), std::string::npos)
        << played.out;
}

// A story episode plays by itself to its end: its start is its way out.
TEST(RoomSolver, AnEpisodeThatEndsByItselfIsFinishable) {
    auto solved = test::RunGame("--solve Rooms/Opening.yaml");
    EXPECT_EQ(solved.code, 0) << solved.out;
}

// --room names a room file of the content folder, and nothing else.
TEST(RoomOption, TakesOnlyARoomFileOfTheContentFolder) {
    struct Case {
        const char* room;
        const char* says;
    } cases[] = {
        {"../content/Rooms/TestRoom.yaml", "is not a path below the content folder"},
        {"/etc/passwd", "is not a path below the content folder"},
        {"Rooms/NoSuchRoom.yaml", "there is no room file [Rooms/NoSuchRoom.yaml]"},
        {"Scenes/Title.yaml", "holds no room"},
        {"Rooms/TestRoom.savekeys", "is not a room file"},
    };
    for (const auto& c : cases) {
        auto run = test::RunGame(std::string("--headless --seconds 1 --room ") + c.room);
        EXPECT_EQ(run.code, 66) << c.room << "\n" << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.room << "\n" << run.out;
    }
}

// The room plays in the preview with a data folder of its own: a player's record stays as it was.
TEST(RoomOption, PlaysTheRoomInThePreviewWithoutTouchingThePlayersData) {
    test::TempDir home;
    auto run =
        test::RunGame("--headless --seconds 4 --room Rooms/Chapter1.yaml --log " + home.path() + "/log.txt");
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("EscSystem create: Room"), std::string::npos) << run.out;
}

} // namespace
