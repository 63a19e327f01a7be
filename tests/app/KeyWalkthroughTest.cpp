#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "support/RunGame.h"

namespace {

// The game from its first start to the first chapter's clear, and the test room's walls, played by keys
// alone as a desktop player without a mouse would: every key reaches the button bound to it or the one
// Tab put the focus on, and each script's expectations of where it ended hold.
TEST(KeyWalkthrough, TheFirstChapterFromTheFirstStartToItsClearByKeysAlone) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("escape-keys-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string common =
        "--headless --offline --data-dir " + dir.string() + " --script " ESCAPE_TEST_FIXTURES "/keys/";

    auto game = test::RunGame(common + "game.yaml");
    EXPECT_EQ(game.code, 0) << game.out;
    const std::string room = "SceneEscape/Canvas/Root/Room/";
    size_t at = 0;
    for (std::string s : std::initializer_list<std::string>{
             "key Return: went to [SceneTitle/Canvas/TouchScreen]",
             "key Return: went to [SystemRoot/GeneralRoot/DialogYesNo/Panel/Yes]",
             "key space: went to [SceneEscape/Canvas/Root/Room/TalkDialog/Panel/Board]",
             "expect shown /SceneHome/Canvas/Panel/Select: shown",
             "key Return: went to [SceneHome/Canvas/DialogStart/Panel/Yes]",
             "key Return: went to [" + room + "Views/View1/Drawer]",
             "key Escape: went to [" + room + "ItemDialog/Panel/Close]",
             "key Return: went to [" + room + "MessDialog/Bezel]",
             "key Return: went to [" + room + "Views/DrawerView/Signal/Square]",
             "ChangeScene: end:Escape next:Home",
             "expect shown /SceneHome/Canvas/Panel/Art/Chapter1Cleared: shown"}) {
        size_t found = game.out.find(s, at);
        EXPECT_NE(found, std::string::npos) << s << "\n" << game.out;
        if (found != std::string::npos) at = found;
    }

    auto walls = test::RunGame(common + "room.yaml --scene RoomPreview");
    EXPECT_EQ(walls.code, 0) << walls.out;
    for (const char* s : {"key Right: went to [SceneRoomPreview/Canvas/Room/UI/RightButton]",
                          "key Left: went to [SceneRoomPreview/Canvas/Room/UI/LeftButton]",
                          "script 5.00: expect shown /SceneRoomPreview/Canvas/Room/Views/View4: shown"})
        EXPECT_NE(walls.out.find(s), std::string::npos) << s << "\n" << walls.out;
    fs::remove_all(dir);
}

} // namespace
