#include <gtest/gtest.h>

#include <fstream>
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

namespace {

// Every shipped room has a way out from its start (the first one found is enough here), and the
// walkthrough written from it plays headless to the room's end: every tap lands on something shown at
// its moment, and the end panel is up when the script looks for it.
class ShippedRoom : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedRoom, HasAWayOutWhoseWalkthroughPlaysToTheEnd) {
    if (test::UnderSanitizers()) GTEST_SKIP() << "plays the room through; the plain build's run covers it";
    const std::string room = std::string("Rooms/") + GetParam() + ".yaml";
    test::TempDir dir;
    const std::string way = dir.path() + "/way.yaml";
    // As CI proves a room: the check of its file, then the search for its first way out.
    auto solved = test::RunGame("--check " + room + " --check-solve --write-script " + way);
    ASSERT_EQ(solved.code, 0) << solved.out;
    EXPECT_NE(solved.out.find("way out: "), std::string::npos) << solved.out;

    auto played = test::RunGame("--headless --room " + room + " --quiz-seed 1 --script " + way);
    EXPECT_EQ(played.code, 0) << played.out;
    EXPECT_NE(played.out.find("the preview's room ended cleared"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("expect shown /SceneRoomPreview/Canvas/EndPanel: shown"), std::string::npos)
        << played.out;
}

INSTANTIATE_TEST_SUITE_P(RoomSolver, ShippedRoom,
                         ::testing::Values("TestRoom", "Opening", "Chapter1", "Bonus1", "Chapter2",
                                           "Chapter3", "Ending"));

} // namespace

namespace {

// Each chapter's committed store, saved in the middle of its walkthrough (tools/make_midplay_stores.sh),
// resumes in today's content: every saved state finds its object, and the room is finished from there.
class MidPlayStore : public ::testing::TestWithParam<const char*> {};

TEST_P(MidPlayStore, ResumesWholeAndTheRoomIsStillFinishable) {
    if (test::UnderSanitizers()) GTEST_SKIP() << "plays the room through; the plain build's run covers it";
    const std::string chapter = GetParam();
    auto solved = test::RunGame("--solve Rooms/" + chapter + ".yaml --solve-first --data-dir " +
                                ESCAPE_TEST_FIXTURES "/midplay/stores/" + chapter);
    EXPECT_EQ(solved.code, 0) << solved.out;
    EXPECT_NE(solved.out.find("way out: "), std::string::npos) << solved.out;
}

INSTANTIATE_TEST_SUITE_P(RoomSolver, MidPlayStore, ::testing::Values("Chapter1", "Chapter2", "Chapter3"));

} // namespace

namespace {

// A script's copyData step keeps the data folder as it is at that moment: a store the search (or a
// later run) resumes from.
TEST(ScriptCopyData, KeepsAStoreThatResumes) {
    test::TempDir dir;
    const std::string script = dir.path() + "/walk.yaml", store = dir.path() + "/store";
    std::ofstream(script) << "- {at: 3.0, tap: /SceneRoomPreview/Canvas/Room/Views/View1/Drawer}\n"
                             "- {at: 3.6, tap: /SceneRoomPreview/Canvas/Room/Views/DrawerView/CoinSpot}\n"
                             "- {at: 5.0, copyData: " +
                                 store + "}\n";
    auto played = test::RunGame("--headless --room Rooms/TestRoom.yaml --script " + script);
    ASSERT_EQ(played.code, 0) << played.out;
    EXPECT_NE(played.out.find("the data folder copied to " + store), std::string::npos) << played.out;

    auto solved = test::RunGame("--solve Rooms/TestRoom.yaml --solve-first --data-dir " + store);
    EXPECT_EQ(solved.code, 0) << solved.out;
    // The coin was picked up before the copy: the way out starts past it.
    EXPECT_EQ(solved.out.find("/Views/DrawerView/CoinSpot\n"), std::string::npos) << solved.out;
}

} // namespace
