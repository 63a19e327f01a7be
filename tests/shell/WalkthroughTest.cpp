#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/RunGame.h"

namespace {

test::GameRun Game(const std::string& _args) {
    return test::RunGame(_args);
}

// Each line in order, each after the one before.
void ExpectInOrder(const std::string& _out, std::initializer_list<const char*> _lines) {
    size_t at = 0;
    for (const char* l : _lines) {
        size_t found = _out.find(l, at);
        ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << l << "\n" << _out;
        at = found + 1;
    }
}

// The player's whole path over two program runs: first start, title, opening, home, chapter start, a
// save, quit; then continue at the saved view with the saved music, the clear, the bonus, home.
TEST(Walkthrough, FromTheFirstStartToAClearedChapterAndItsBonus) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("escape-walk-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string scripts = ESCAPE_TEST_FIXTURES "/walkthrough/";
    std::string common = "--headless --data-dir " + dir.string() + " --script " + scripts;

    auto first = Game(common + "first-run.yaml --seconds 29.5 --offline");
    EXPECT_EQ(first.code, 0) << first.out;
    ExpectInOrder(first.out, {"tap /SystemRoot/GeneralRoot/DialogYesNo/Panel/Yes: found, took the tap",
                              "ChangeScene: end:Title next:Home", "ChangeScene: end:Home next:Escape",
                              "talk open [SceneEscape/Canvas/Root/Room/Story/OpeningTalk]",
                              "ChangeScene: end:Escape next:Home", "play bgm :M_BGM0 :01-Home",
                              "tap /SceneHome/Canvas/DialogStart/Panel/Yes: found, took the tap",
                              "ChangeScene: end:Home next:Escape", "play bgm :M_BGM0 :98-Acoustic",
                              "tap /SceneEscape/Canvas/Root/Room/UI/RightButton: found, took the tap"});

    auto second = Game(common + "second-run.yaml --seconds 40");
    EXPECT_EQ(second.code, 0) << second.out;
    ExpectInOrder(second.out,
                  {"ChangeScene: end:Title next:Home",
                   "tap /SceneHome/Canvas/Panel/Continue: found, took the tap",
                   "ChangeScene: end:Home next:Escape", "play bgm :M_BGM0 :98-Acoustic",
                   // resumed on the second wall: its left button leads to the first, with the drawer
                   "tap /SceneEscape/Canvas/Root/Room/UI/LeftButton: found, took the tap",
                   "tap /SceneEscape/Canvas/Root/Room/Views/View1/Drawer: found, took the tap",
                   "ChangeScene: end:Escape next:Home", "ChangeScene: end:Home next:Escape",
                   "talk open [SceneEscape/Canvas/Root/Room/Story/BonusTalk]",
                   "ChangeScene: end:Escape next:Home", "play bgm :M_BGM0 :01-Home"});
    fs::remove_all(dir);
}

} // namespace
