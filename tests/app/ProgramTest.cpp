/*
 * Runs the whole game with one command line after another and judges it from outside, by its exit
 * code and the text it printed. The codes checked are 0 for a good run, 1 for content errors under
 * --check, 2 for script steps that failed or never ran, 64 for bad options, 65 for a script or
 * first scene that can't be used, and 66 for content or a scene that isn't there. Tests that need
 * files write them into a folder from TempDir first and pass its path in the arguments. Count
 * serves where a message must appear an exact number of times, find where its presence or order is
 * enough.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunGame.h"

namespace {

test::GameRun Game(const std::string& _args) {
    return test::RunGame(_args);
}

// The process id in the name keeps test programs running at the same time out of each other's
// folders. A folder that already exists is no error, so a test may ask for the same name again.
std::string TempDir(const char* _name) {
    auto d = std::filesystem::temp_directory_path() / (std::string(_name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string();
}

TEST(Program, HeadlessBootReachesTheTitleInOrder) {
    auto r = Game("--headless --seconds 5 --data-dir " + TempDir("escape-boot"));
    EXPECT_EQ(r.code, 0) << r.out;
    // A missing text gives npos, the largest size_t, which would pass as the later side of a
    // comparison. The assertion on OnStartScene rules that out for the last step, and a missing
    // OnReadyScene fails as the earlier side of the second comparison.
    auto at = [&](const char* _s) { return r.out.find(_s); };
    ASSERT_NE(at("ChangeScene: end:Initialize next:Title D:True F:True L:False"), std::string::npos) << r.out;
    ASSERT_NE(at("SceneTitle OnStartScene"), std::string::npos);
    EXPECT_LT(at("SceneTitle OnInitializeScene"), at("SceneTitle OnReadyScene"));
    EXPECT_LT(at("SceneTitle OnReadyScene"), at("SceneTitle OnStartScene"));
}

TEST(Program, CheckListsEveryContentErrorAndFails) {
    auto r = Game(std::string("--content ") + ESCAPE_TEST_FIXTURES "/broken --check");
    EXPECT_EQ(r.code, 1) << r.out;
    // Four faults of different kinds in one scene file, each named by file, line, object and
    // field. Finding all four and the total shows that the check goes on after the first error.
    for (const char* s : {"Scenes/Broken.yaml:5: UnknownType.type: unknown component type [EscNothing]",
                          "Scenes/Broken.yaml:10: UnknownField.EscSystem.escapeId: unknown field",
                          "Scenes/Broken.yaml:15: WrongValue.EscSystem.autoStart: wrong value",
                          "Scenes/Broken.yaml:20: Dangling.EscArticle.action: dangling reference [#nowhere]",
                          "4 content error(s)"})
        EXPECT_NE(r.out.find(s), std::string::npos) << s << "\n" << r.out;
    // With no --content the same check passes, so the failure above comes from the fixture and not
    // from --check itself.
    auto ok = Game("--check");
    EXPECT_EQ(ok.code, 0) << ok.out;
}

TEST(Program, ScriptedTapsPlayTheOpeningAndReportEachStep) {
    std::string dir = TempDir("escape-script");
    std::ofstream(dir + "/play.yaml") << R"(
- {at: 3.0, tap: /SceneTitle/Canvas/TouchScreen}
- {at: 9.5, tap: /SceneEscape/Canvas/Root/Room/TalkDialog/Panel/Board}
- {at: 10.0, tap: /SceneEscape/Canvas/Root/Room/Views/Still/Picture}
- {at: 10.5, tap: /SceneEscape/Canvas/Root/Room/Views/Nowhere}
)";
    auto r = Game("--headless --data-dir " + dir + " --script " + dir + "/play.yaml");
    EXPECT_EQ(r.code, 2) << r.out; // one step failed on purpose
    // The three outcomes of a tap on a path: the object took it, the object exists but something
    // else received the tap, or there is no such object.
    for (const char* s :
         {"script 3.00: tap /SceneTitle/Canvas/TouchScreen: found, took the tap",
          "script 9.50: tap /SceneEscape/Canvas/Root/Room/TalkDialog/Panel/Board: found, took the tap",
          "script 10.00: tap /SceneEscape/Canvas/Root/Room/Views/Still/Picture: found, but the tap went to",
          "script 10.50: tap /SceneEscape/Canvas/Root/Room/Views/Nowhere: not found"})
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

// Tells "said once" from "said at least once", which find alone can't. The search resumes one
// character after each match, so overlapping matches count too: "aa" is in "aaa" twice.
size_t Count(const std::string& _text, const std::string& _part) {
    size_t n = 0;
    for (size_t at = _text.find(_part); at != std::string::npos; at = _text.find(_part, at + 1))
        ++n;
    return n;
}

TEST(Program, OptionsAreCheckedAndExplained) {
    auto help = Game("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--safe-area X,Y,W,H"), std::string::npos);
    EXPECT_EQ(Game("--version").code, 0);
    // Non-finite, out of range or overflowing values would make runs that never end.
    for (const char* bad : {"--frobnicate",
                            "--device 12",
                            "--safe-area 1,2,3",
                            "--screenshot nofile",
                            "--seconds x",
                            "--seconds nan",
                            "--seconds inf",
                            "--seconds 1e300",
                            "--seconds -1",
                            "--screenshot inf:x.png",
                            "--screenshot nan:x.png",
                            "--frames 99999999999999999999",
                            "--frames -1",
                            "--frames 1.5",
                            "--device nanxnan",
                            "--device 0x10",
                            "--window 1e9x5",
                            "--device 12x",
                            "--dpi nan",
                            "--safe-area nan,0,1,1",
                            "--scene ../Title",
                            "--ads sometimes",
                            "--renderer vulkan",
                            "--renderer",
                            "--ad-seconds -1",
                            "--ad-seconds nan",
                            "--quiz-seed -1",
                            "--quiz-seed 1.5",
                            "--quiz-seed 4294967296",
                            "--picture-budget 0",
                            "--picture-budget 1.5",
                            "--picture-budget lots"}) {
        // Among the values, 4294967296 is 2^32, one more than 32 unsigned bits can hold, and the
        // twenty nines of --frames are more than 64 bits can hold.
        auto r = Game(std::string("--headless ") + bad);
        EXPECT_EQ(r.code, 64) << bad << "\n" << r.out;
        // Counts the program's own message prefix: each bad option gets one complaint, with no
        // second one following from the first.
        EXPECT_EQ(Count(r.out, "escape-game: "), 1u) << bad << "\n" << r.out;
    }
}

// A game that can't start says why and fails, headless or not (no black window that waits for ever).
TEST(Program, ContentThatCannotStartIsAnErrorWithItsReason) {
    // Two folders that differ in how far a start gets: "empty" has Scenes but no first scene,
    // while "broken" has an Initialize.yaml whose brackets never close. The first is missing input
    // and ends with 66, the second is found but can't be parsed and ends with 65.
    std::string dir = TempDir("escape-nocontent");
    std::filesystem::create_directories(dir + "/empty/Scenes");
    std::filesystem::create_directories(dir + "/broken/Scenes");
    std::ofstream(dir + "/broken/Scenes/Initialize.yaml") << "objects: [{name: x\n";
    // A single name of 5000 characters is longer than the file system accepts, so looking at the
    // path fails with an error of its own. The message must give that cause and not claim that the
    // folder is absent.
    std::string longPath = "/" + std::string(5000, 'a');
    struct Case {
        std::string args;
        int code;
        const char* says;
    } cases[] = {
        {"--headless --content /nonexistent", 66, "no content folder at [/nonexistent]"},
        {"--content /nonexistent", 66, "no content folder at [/nonexistent]"},
        {"--headless --content " + dir + "/empty", 66, "has no first scene (Scenes/Initialize.yaml)"},
        {"--content " + dir + "/empty", 66, "has no first scene"},
        {"--headless --content " + longPath, 66, "can't be read: File name too long"},
        {"--headless --data-dir " + dir + " --content " + dir + "/broken", 65, "the first scene"},
        {"--headless --scene Nowhere", 66, "--scene: there is no scene [Nowhere]"},
    };
    for (auto& c : cases) {
        auto r = Game(c.args);
        // Output is cut to 2000 characters to keep a failure readable.
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out.substr(0, 2000);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out.substr(0, 2000);
    }
}

TEST(Program, AnUnusableDataDirectoryIsSaidOnceWithItsCause) {
    std::string dir = TempDir("escape-baddata");
    // A plain file stands where a parent folder is needed, so creating file/data below it fails
    // with "Not a directory".
    std::ofstream(dir + "/file") << "in the way";
    auto r = Game("--headless --seconds 4 --data-dir " + dir + "/file/data");
    EXPECT_EQ(Count(r.out, "data directory [" + dir + "/file/data] can't be created: Not a directory"), 1u)
        << r.out;
    // The shorter text also catches a complaint about the data directory in other words, so
    // together the two counts allow the full message and nothing besides.
    EXPECT_EQ(Count(r.out, "data directory ["), 1u) << r.out;
}

TEST(Program, SceneStartsTheGameAtANamedSceneAfterInitialize) {
    auto r = Game("--headless --seconds 6 --scene RoomPreview --data-dir " + TempDir("escape-scene"));
    EXPECT_EQ(r.code, 0) << r.out;
    // Initialize still runs first; --scene only replaces the scene that follows it, and the title
    // is never started.
    EXPECT_NE(r.out.find("ChangeScene: end:Initialize next:RoomPreview"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("SceneTitle OnStartScene"), std::string::npos) << r.out;
}

// Scripts that can't be played as written are refused with one clear message each, said once.
TEST(Program, ScriptsAreCheckedBeforeTheyRun) {
    std::string dir = TempDir("escape-scriptcheck");
    // Returns the path it wrote, so each file can be made right inside the table of cases, next to
    // the message expected for it.
    auto write = [&](const std::string& _name, const std::string& _text) {
        std::ofstream(dir + "/" + _name) << _text;
        return dir + "/" + _name;
    };
    // A folder with a script's ending: the name alone must not make it pass for a file.
    std::filesystem::create_directories(dir + "/folder.yaml");
    std::string huge = dir + "/huge.yaml";
    std::ofstream(huge).close();
    // Gives the file its size without writing any data: 100 << 20 is 104857600, the number of
    // bytes the message must name. The file has to exist before it can be resized, hence the empty
    // stream above.
    std::filesystem::resize_file(huge, 100u << 20);
    struct Case {
        std::string file;
        const char* says;
    } cases[] = {
        {write("far.yaml", "- {at: 1e300, log: x}\n"),
         "items[0].at: 1e+300 is not a time from 0 to 1000000 s"},
        {write("inf.yaml", "- {at: .inf, log: x}\n"),
         "items[0].at: wrong value [.inf], expected a finite number"},
        {write("nan.yaml", "- {at: .nan, log: x}\n"),
         "items[0].at: wrong value [.nan], expected a finite number"},
        {write("early.yaml", "- {at: -2, log: x}\n"), "items[0].at: -2 is not a time"},
        {write("two.yaml", "- {at: 1, log: x}\n---\n- {at: 2, log: y}\n"),
         "two.yaml:3: a second YAML document; only the first is read"},
        {write("both.yaml", "- {at: 1, tap: /A, key: Return}\n"), "items[0]: a step takes only one of"},
        {write("point.yaml", "- {at: 1, tap: [5000, 5]}\n"), "is not a point of the 1920 x 1080 canvas"},
        {write("key.yaml", "- {at: 1, key: Nokey}\n"), "items[0].key: no key is named [Nokey]"},
        {write("to.yaml", "- {at: 1, key: Return, to: /A}\n"), "items[0].to: goes with \"key: Tab\""},
        {write("unknown.yaml", "- {at: 1.0, tapp: /SceneTitle}\n"),
         "unknown.yaml:1: items[0].tapp: unknown field"},
        {dir + "/folder.yaml", "folder.yaml: a folder, not a script file"},
        {dir + "/missing.yaml", "missing.yaml: no such file"},
        {"/dev/zero", "/dev/zero: not a regular file"},
        {huge, "104857600 bytes, too large for a script"},
    };
    // /dev/zero never reaches an end, so the refusal has to come from the kind of file and not
    // from reading it through.
    for (auto& c : cases) {
        auto r = Game("--headless --data-dir " + dir + " --script " + c.file);
        EXPECT_EQ(r.code, 65) << c.file << "\n" << r.out;
        EXPECT_EQ(Count(r.out, c.says), 1u) << c.file << "\n" << r.out;
    }
}

// Every step runs or is reported as not run, and anything not run fails the run.
TEST(Program, EveryScriptStepRunsOrIsReportedAsNotRun) {
    std::string dir = TempDir("escape-scriptrun");
    std::string steps;
    // Seventy steps due at the same moment: none may be dropped or merged. The count below stops
    // before the outcome, since where the taps land doesn't matter here.
    for (int i = 0; i < 70; ++i)
        steps += "- {at: 3.0, tap: [5, 5]}\n";
    std::ofstream(dir + "/many.yaml") << steps;
    auto many = Game("--headless --data-dir " + dir + " --script " + dir + "/many.yaml");
    EXPECT_EQ(Count(many.out, "script 3.00: tap [5, 5]: "), 70u) << many.out;

    std::ofstream(dir + "/late.yaml") << "- {at: 0.5, log: early}\n- {at: 5.0, log: late}\n";
    // Sixty headless frames of 1/60 s end the run at 1.00, after the step at 0.5 and before the
    // one at 5.0. The step left over is reported and alone turns the exit code to 2.
    auto late = Game("--headless --frames 60 --data-dir " + dir + " --script " + dir + "/late.yaml");
    EXPECT_EQ(late.code, 2) << late.out;
    EXPECT_NE(late.out.find("script 5.00: log: not run, the run ended at 1.00"), std::string::npos)
        << late.out;

    // Expectations can stand between taps: the title is checked before the tap at 3.0, and two
    // seconds are left for the change to the home scene.
    std::ofstream(dir + "/walk.yaml") << R"(
- {at: 2.5, expect: {shown: /SceneTitle/Canvas/TouchScreen}}
- {at: 2.5, expect: {log: "SceneTitle OnStartScene"}}
- {at: 3.0, tap: [960, 170]}
- {at: 5.0, expect: {hidden: /SceneTitle}}
- {at: 5.0, expect: {shown: /SceneHome}}
)";
    auto walk = Game("--headless --data-dir " + dir + " --script " + dir + "/walk.yaml");
    EXPECT_EQ(walk.code, 0) << walk.out;
    // A tap given as a point has no object to compare with, so its report names whatever received
    // it.
    EXPECT_NE(walk.out.find("script 3.00: tap [960, 170]: went to [SceneTitle/Canvas/TouchScreen]"),
              std::string::npos)
        << walk.out;
    // An object that no longer exists counts as hidden, so a scene that was left satisfies the
    // expectation.
    EXPECT_NE(walk.out.find("script 5.00: expect hidden /SceneTitle: hidden (not found)"), std::string::npos)
        << walk.out;

    // Both expectations are false on purpose. The second is still reported after the first has
    // failed, so a failed step doesn't end the script.
    std::ofstream(dir + "/wrong.yaml") << "- {at: 2.5, expect: {hidden: /SceneTitle}}\n"
                                          "- {at: 2.5, expect: {log: \"never written\"}}\n";
    auto wrong = Game("--headless --data-dir " + dir + " --script " + dir + "/wrong.yaml");
    EXPECT_EQ(wrong.code, 2) << wrong.out;
    EXPECT_NE(wrong.out.find("expect hidden /SceneTitle: shown"), std::string::npos) << wrong.out;
    EXPECT_NE(wrong.out.find("expect log \"never written\": not written"), std::string::npos) << wrong.out;
}

} // namespace
