#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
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

// The tap walkthrough of the whole path (first start, opening, home, the first chapter from its first
// message to its clear over two runs, the interlude, home), played again by keys alone: each tap becomes
// Tab until the focus is on what was tapped, then Return. Every expectation of the walkthrough holds.
std::string ByKeys(const std::string& _tapScript, int& _taps) {
    std::ifstream in(_tapScript);
    std::ostringstream out;
    const std::regex tap(R"(^- \{at: ([0-9.]+), tap: (/[^ ,}]+)\}\s*$)");
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_match(line, m, tap)) {
            const std::string path = m[2];
            auto ends = [&](const std::string& _tail) {
                return path.size() >= _tail.size() &&
                       path.compare(path.size() - _tail.size(), _tail.size(), _tail) == 0;
            };
            // The windows' own keys: Escape for the close-up's ×, Return for a message's or a talk's page.
            if (ends("ItemDialog/Panel/Close")) {
                out << "- {at: " << m[1] << ", key: Escape}\n";
            } else if (ends("MessDialog/Bezel") || ends("TalkDialog/Panel/Board")) {
                out << "- {at: " << m[1] << ", key: Return}\n";
            } else {
                out << "- {at: " << m[1] << ", key: Tab, to: " << path << "}\n";
                out << "- {at: " << m[1] << ", key: Return}\n";
            }
            ++_taps;
        } else {
            EXPECT_EQ(line.find("tap:"), std::string::npos) << "a tap with no key to stand for it: " << line;
            out << line << "\n";
        }
    }
    return out.str();
}

TEST(KeyWalkthrough, TheWholePathAndTheFirstChapterToItsClearByKeysAlone) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("escape-keywalk-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Run {
        const char* script;
        const char* args;
    } runs[] = {{"first-run.yaml", "--offline"}, {"second-run.yaml", ""}};
    for (auto& r : runs) {
        int taps = 0;
        std::ofstream(dir / r.script)
            << ByKeys(ESCAPE_TEST_FIXTURES "/walkthrough/" + std::string(r.script), taps);
        EXPECT_GT(taps, 10) << r.script;
        auto run = test::RunGame("--headless --data-dir " + (dir / "data").string() + " --script " +
                                 (dir / r.script).string() + " " + r.args);
        EXPECT_EQ(run.code, 0) << r.script << "\n" << run.out;
        EXPECT_EQ(run.out.find(": tap "), std::string::npos) << "only keys";
        for (const char* bound : {"key Escape: went to [SceneEscape/Canvas/Root/Room/ItemDialog/Panel/Close]",
                                  "key Return: went to [SceneEscape/Canvas/Root/Room/MessDialog/Bezel]"})
            EXPECT_NE(run.out.find(bound), std::string::npos) << r.script << ": " << bound;
    }
    fs::remove_all(dir);
}

} // namespace
