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

// The player's whole path over four program runs on one data folder: first start, title, opening, home,
// the workshop started, its first pieces found and saved, quit; then continue at the saved wall with the
// saved music, the rest of the chain to the door, the clear, the interlude, home; then the study; then
// the tower and the ending.
TEST(Walkthrough, FromTheFirstStartToAClearedChapterAndItsBonus) {
    if (test::UnderSanitizers()) GTEST_SKIP() << "played in the plain build only";
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("escape-walk-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string scripts = ESCAPE_TEST_FIXTURES "/walkthrough/";
    // The quizzes shuffle their choices; the scripts tap where this seed puts the right ones.
    std::string common = "--headless --quiz-seed 1 --data-dir " + dir.string() + " --script " + scripts;

    auto first = Game(common + "first-run.yaml --offline");
    EXPECT_EQ(first.code, 0) << first.out;
    ExpectInOrder(first.out,
                  {"tap /SystemRoot/GeneralRoot/DialogYesNo/Panel/Yes: found, took the tap",
                   "ChangeScene: end:Title next:Home", "ChangeScene: end:Home next:Escape",
                   "talk open [SceneEscape/Canvas/Root/Room/Story/OpeningTalk]",
                   "ChangeScene: end:Escape next:Home", "play bgm :M_BGM0 :01-Home",
                   "tap /SceneHome/Canvas/DialogStart/Panel/Yes: found, took the tap",
                   "ChangeScene: end:Home next:Escape", "play bgm :M_BGM0 :04-Workshop",
                   "talk open [SceneEscape/Canvas/Root/Room/Story/IntroTalk]",
                   "tap /SceneEscape/Canvas/Root/Room/Views/WindowView/OilSpot: found, took the tap"});

    auto second = Game(common + "second-run.yaml");
    EXPECT_EQ(second.code, 0) << second.out;
    ExpectInOrder(second.out, {"ChangeScene: end:Title next:Home",
                               "tap /SceneHome/Canvas/Panel/Continue: found, took the tap",
                               "ChangeScene: end:Home next:Escape", "play bgm :M_BGM0 :04-Workshop",
                               // resumed on the window's wall: its left button leads to the cabinet's
                               "tap /SceneEscape/Canvas/Root/Room/Views/Wall3/Cabinet: found, took the tap",
                               "talk open [SceneEscape/Canvas/Root/Room/Story/ExitTalk]",
                               "ChangeScene: end:Escape next:Home", "ChangeScene: end:Home next:Escape",
                               "talk open [SceneEscape/Canvas/Root/Room/Story/BonusTalk]",
                               "ChangeScene: end:Escape next:Home", "play bgm :M_BGM0 :01-Home"});

    // The study, now playable (the workshop's door wrote the flag it waits for).
    auto third = Game(common + "third-run.yaml");
    EXPECT_EQ(third.code, 0) << third.out;
    ExpectInOrder(third.out, {"ChangeScene: end:Home next:Escape", "play bgm :M_BGM0 :05-Study",
                              "talk open [SceneEscape/Canvas/Root/Room/Story/IntroTalk]",
                              "quiz open [SceneEscape/Canvas/Root/Room/Story/ShioriQuiz2]",
                              "tap /SceneEscape/Canvas/Root/Room/Views/LockView/Field: found, took the tap",
                              "talk open [SceneEscape/Canvas/Root/Room/Story/ExitTalk]",
                              "ChangeScene: end:Escape next:Home"});

    // The tower, and the ending that plays by itself after it.
    auto fourth = Game(common + "fourth-run.yaml");
    EXPECT_EQ(fourth.code, 0) << fourth.out;
    ExpectInOrder(fourth.out, {"ChangeScene: end:Home next:Escape", "play bgm :M_BGM0 :06-Tower",
                               "talk open [SceneEscape/Canvas/Root/Room/Story/HaruTalk]",
                               "quiz open [SceneEscape/Canvas/Root/Room/Story/HaruQuiz2]",
                               "talk open [SceneEscape/Canvas/Root/Room/Story/FinaleTalk]",
                               "ChangeScene: end:Escape next:Home", "ChangeScene: end:Home next:Escape",
                               "talk open [SceneEscape/Canvas/Root/Room/Story/EndingTalk]",
                               "play bgm(fade) :M_BGM0 :07-Ending", "ChangeScene: end:Escape next:Home"});
    fs::remove_all(dir);
}

// Each chapter cleared from a first start by its own script, ending on its cleared artwork at home (an
// expect that holds in release builds too).
TEST(Walkthrough, EachChapterIsClearedByItsScript) {
    if (test::UnderSanitizers()) GTEST_SKIP() << "played in the plain build only";
    namespace fs = std::filesystem;
    for (const char* chapter : {"chapter1", "chapter2", "chapter3"}) {
        SCOPED_TRACE(chapter);
        fs::path dir = fs::temp_directory_path() / ("escape-chapter-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        auto run = Game("--headless --offline --quiz-seed 1 --data-dir " + dir.string() +
                        " --script " ESCAPE_TEST_FIXTURES "/chapters/" + chapter + ".yaml");
        EXPECT_EQ(run.code, 0) << run.out;
        EXPECT_EQ(run.out.find("went to"), std::string::npos) << run.out;
        fs::remove_all(dir);
    }
}

} // namespace
