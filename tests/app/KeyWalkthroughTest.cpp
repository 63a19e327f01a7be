#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/RunGame.h"

namespace {

// The title and the test room played by keys alone, as a desktop player would: every key reaches the
// button bound to it, and each script's expectations of where it ended hold.
TEST(KeyWalkthrough, TheTitleAndTheTestRoomByKeysAlone) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("escape-keys-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string common =
        "--headless --offline --data-dir " + dir.string() + " --script " ESCAPE_TEST_FIXTURES "/keys/";

    auto title = test::RunGame(common + "title.yaml");
    EXPECT_EQ(title.code, 0) << title.out;
    for (const char* s : {"key Return: went to [SceneTitle/Canvas/TouchScreen]",
                          "key Return: went to [SystemRoot/GeneralRoot/DialogYesNo/Panel/Yes]",
                          "key space: went to [SceneEscape/Canvas/Root/Room/TalkDialog/Panel/Board]",
                          "expect shown /SceneHome/Canvas/Panel/Select: shown"})
        EXPECT_NE(title.out.find(s), std::string::npos) << s << "\n" << title.out;

    auto room = test::RunGame(common + "room.yaml --scene RoomPreview");
    EXPECT_EQ(room.code, 0) << room.out;
    for (const char* s : {"key Right: went to [SceneRoomPreview/Canvas/Room/UI/RightButton]",
                          "key Left: went to [SceneRoomPreview/Canvas/Room/UI/LeftButton]",
                          "script 5.00: expect shown /SceneRoomPreview/Canvas/Room/Views/View4: shown"})
        EXPECT_NE(room.out.find(s), std::string::npos) << s << "\n" << room.out;
    fs::remove_all(dir);
}

} // namespace
