#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Run {
    int code;
    std::string out;
};

// Runs the game binary with arguments (stderr folded into the output).
Run Game(const std::string& _args) {
    std::string cmd = std::string(ESCAPE_GAME_BINARY) + " " + _args + " 2>&1";
    Run r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string TempDir(const char* _name) {
    auto d = std::filesystem::temp_directory_path() / (std::string(_name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string();
}

TEST(Program, HeadlessBootReachesTheTitleInOrder) {
    auto r = Game("--headless --seconds 5 --data-dir " + TempDir("escape-boot"));
    EXPECT_EQ(r.code, 0) << r.out;
    auto at = [&](const char* _s) { return r.out.find(_s); };
    ASSERT_NE(at("ChangeScene: end:Initialize next:Title D:True F:True L:False"), std::string::npos) << r.out;
    ASSERT_NE(at("SceneTitle OnStartScene"), std::string::npos);
    EXPECT_LT(at("SceneTitle OnInitializeScene"), at("SceneTitle OnReadyScene"));
    EXPECT_LT(at("SceneTitle OnReadyScene"), at("SceneTitle OnStartScene"));
}

TEST(Program, CheckListsEveryContentErrorAndFails) {
    auto r = Game(std::string("--content ") + ESCAPE_TEST_FIXTURES "/broken --check");
    EXPECT_EQ(r.code, 1) << r.out;
    for (const char* s : {"Scenes/Broken.yaml:5: UnknownType.type: unknown component type [EscNothing]",
                          "Scenes/Broken.yaml:9: UnknownField.EscSystem.escapeId: unknown field",
                          "Scenes/Broken.yaml:13: WrongValue.EscSystem.autoStart: wrong value",
                          "Scenes/Broken.yaml:17: Dangling.EscArticle.action: dangling reference [#nowhere]",
                          "4 content error(s)"})
        EXPECT_NE(r.out.find(s), std::string::npos) << s << "\n" << r.out;
    auto ok = Game("--check");
    EXPECT_EQ(ok.code, 0) << ok.out;
}

TEST(Program, ScriptedTapsPlayTheTestRoomAndReportEachStep) {
    std::string dir = TempDir("escape-script");
    std::ofstream(dir + "/play.yaml") << R"(
- {at: 3.0, tap: /SceneTitle/Canvas/Panel/StartButton}
- {at: 6.5, tap: /SceneRoomPreview/Canvas/Room/UI/RightButton}
- {at: 7.0, tap: /SceneRoomPreview/Canvas/Room/Views/View2/Lamp2}
- {at: 7.5, tap: /SceneRoomPreview/Canvas/Room/Views/View2/Lamp1}
- {at: 8.0, tap: /SceneRoomPreview/Canvas/Room/Views/Nowhere}
)";
    auto r = Game("--headless --data-dir " + dir + " --script " + dir + "/play.yaml");
    EXPECT_EQ(r.code, 2) << r.out; // one step failed on purpose
    for (const char* s :
         {"script 3.00: tap /SceneTitle/Canvas/Panel/StartButton: found, took the tap",
          "script 6.50: tap /SceneRoomPreview/Canvas/Room/UI/RightButton: found, took the tap",
          "script 7.00: tap /SceneRoomPreview/Canvas/Room/Views/View2/Lamp2: found, but the tap went to",
          "script 7.50: tap /SceneRoomPreview/Canvas/Room/Views/View2/Lamp1: found, took the tap",
          "script 8.00: tap /SceneRoomPreview/Canvas/Room/Views/Nowhere: not found"})
        EXPECT_NE(r.out.find(s), std::string::npos) << s << "\n" << r.out;
}

TEST(Program, ABrokenScriptIsRefusedWithItsFaults) {
    std::string dir = TempDir("escape-badscript");
    std::ofstream(dir + "/bad.yaml") << "- {at: 1.0, tapp: /SceneTitle}\n- {at: soon, tap: /SceneTitle}\n";
    auto r = Game("--headless --data-dir " + dir + " --script " + dir + "/bad.yaml");
    EXPECT_EQ(r.code, 65) << r.out;
    EXPECT_NE(r.out.find("bad.yaml:1: items[0].tapp: unknown field"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bad.yaml:2: items[1].at: wrong value"), std::string::npos) << r.out;
}

TEST(Program, OptionsAreCheckedAndExplained) {
    auto help = Game("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--safe-area X,Y,W,H"), std::string::npos);
    EXPECT_EQ(Game("--version").code, 0);
    for (const char* bad : {"--frobnicate", "--device 12", "--safe-area 1,2,3", "--screenshot nofile",
                            "--seconds x", "--ads sometimes"})
        EXPECT_EQ(Game(bad).code, 64) << bad;
}

} // namespace
