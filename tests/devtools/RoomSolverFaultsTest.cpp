#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/TempDir.h"
#include "support/RunGame.h"

namespace {

namespace fs = std::filesystem;

// A two-wall room: the key and the coin on the second wall, a three-position dial beside them, and
// the door on the first wall that wants both.
const char* kRoom = R"(object:
  template: Templates/RoomShell.yaml
  name: Room
  overrides:
    "":
      EscSystem: {escapeID: "test", autoFadeIn: true, onStartView: "#wall1"}
    "ItemLayer/ItemBar":
      children:
        - name: Key
          rect: {anchorMin: [0, 0.5], anchorMax: [0, 0.5], anchoredPosition: [85, 0], sizeDelta: [140, 140]}
          components:
            - {type: Image, color: [1, 1, 0, 1]}
            - {type: EscItem, count: 0, itemPic: "#keyPic"}
        - name: Coin
          rect: {anchorMin: [0, 0.5], anchorMax: [0, 0.5], anchoredPosition: [255, 0], sizeDelta: [140, 140]}
          components:
            - {type: Image, color: [1, 0.6, 0, 1]}
            - {type: EscItem, count: 0, itemPic: "#coinPic"}
    "ItemDialog/Panel/Pics":
      children:
        - {name: Key, rect: stretch, components: [{type: EscImage, id: keyPic, raycastTarget: false}]}
        - {name: Coin, rect: stretch, components: [{type: EscImage, id: coinPic, raycastTarget: false}]}
    "Views":
      children:
        - name: Wall1
          active: false
          rect: stretch
          components:
            - {type: EscActionView, id: wall1, leftView: "#wall2", rightView: "#wall2"}
          children:
            - name: Door
              rect: {size: [400, 600], center: [0, 0]}
              components:
                - {type: NullImage, color: [1, 1, 1, 0.1]}
                - type: EscGimmickUseItem
                  id: door
                  answerItems: [{item: "ItemLayer/ItemBar/Key"}, {item: "ItemLayer/ItemBar/Coin"}]
                  onSolved: "#end"
            - {name: End, components: [{type: EscActionEndEscape, id: end}]}
        - name: Wall2
          active: false
          rect: stretch
          components:
            - {type: EscActionView, id: wall2, leftView: "#wall1", rightView: "#wall1"}
          children:
            - name: KeySpot
              rect: {size: [200, 200], center: [-500, 0]}
              components:
                - {type: NullImage, color: [1, 1, 1, 0.1]}
                - {type: EscGimmickGetItem, id: keySpot, getItem: "ItemLayer/ItemBar/Key"}
            - name: CoinSpot
              rect: {size: [200, 200], center: [-200, 0]}
              components:
                - {type: NullImage, color: [1, 1, 1, 0.1]}
                - {type: EscGimmickGetItem, id: coinSpot, getItem: "ItemLayer/ItemBar/Coin"}
            - name: Dial
              rect: {size: [200, 200], center: [500, 0]}
              components:
                - type: EscGimmickSwitch
                  id: dial
                  switches: [{answer: 1, button: "Views/Wall2/Dial/Up", images: ["Views/Wall2/Dial/A", "Views/Wall2/Dial/B", "Views/Wall2/Dial/C"]}]
              children:
                - {name: Up, rect: {size: [120, 120], center: [0, 200]}, components: [{type: NullImage, color: [1, 1, 1, 0.1]}, {type: Button}]}
                - {name: A, rect: stretch, components: [{type: Image, color: [1, 0, 0, 1], raycastTarget: false}]}
                - {name: B, active: false, rect: stretch, components: [{type: Image, color: [0, 1, 0, 1], raycastTarget: false}]}
                - {name: C, active: false, rect: stretch, components: [{type: Image, color: [0, 0, 1, 1], raycastTarget: false}]}
)";

// A content folder of its own with the room as Rooms/Fixture.yaml (pictures and sounds left out:
// the search needs none).
struct Folder {
    test::TempDir dir;
    explicit Folder(const std::string& _room, const std::string& _file = "Rooms/Fixture.yaml",
                    const std::string& _saveKeys = "") {
        for (const char* part : {"Catalogue", "Devtools", "Scenes", "Templates"})
            fs::copy(fs::path(ESCAPE_DEFAULT_CONTENT) / part, fs::path(dir.path()) / part,
                     fs::copy_options::recursive);
        fs::create_directories(fs::path(dir.path()) / "Rooms");
        std::ofstream(fs::path(dir.path()) / _file) << _room;
        if (!_saveKeys.empty())
            std::ofstream(fs::path(dir.path()) / fs::path(_file).replace_extension(".savekeys")) << _saveKeys;
    }
};

std::string ReadFile(const std::string& _file) {
    std::ifstream in(_file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Replaced(std::string _text, const std::string& _from, const std::string& _to) {
    auto at = _text.find(_from);
    EXPECT_NE(at, std::string::npos) << _from;
    if (at != std::string::npos) _text.replace(at, _from.size(), _to);
    return _text;
}

// The line of the text that holds the mark, counted from 1.
int LineOf(const std::string& _text, const std::string& _mark) {
    auto at = _text.find(_mark);
    EXPECT_NE(at, std::string::npos) << _mark;
    return 1 + int(std::count(_text.begin(), _text.begin() + long(at), '\n'));
}

// The searches here play rooms through: they test the search and the content, not memory, and run in
// the plain build only.
#define SKIP_UNDER_SANITIZERS()                                                                              \
    if (test::UnderSanitizers()) GTEST_SKIP() << "plays rooms through; the plain build's run covers it"

test::GameRun Solve(const std::string& _room) {
    Folder folder(_room);
    return test::RunGame("--content " + folder.dir.path() + " --solve Rooms/Fixture.yaml");
}

// The room as written is finishable and faultless: no fault of the broken copies below is a false
// alarm of the search.
TEST(RoomSolverFaults, TheWholeRoomIsFinishedWithNoFault) {
    SKIP_UNDER_SANITIZERS();
    auto run = Solve(kRoom);
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("way out: "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\nRooms/Fixture.yaml:"), std::string::npos) << run.out;
}

// Each purpose-broken copy is named at its file and line.
TEST(RoomSolverFaults, EachBrokenCopyIsNamedAtItsLine) {
    SKIP_UNDER_SANITIZERS();
    const std::string room = kRoom;
    const std::string attic = Replaced(room, "        - name: Wall2\n",
                                       "        - name: Attic\n"
                                       "          active: false\n"
                                       "          rect: stretch\n"
                                       "          components: [{type: EscActionView, id: attic}]\n"
                                       "        - name: Wall2\n");
    const std::string noCoin =
        Replaced(room, "{type: EscGimmickGetItem, id: coinSpot, getItem: \"ItemLayer/ItemBar/Coin\"}",
                 "{type: EscArticle, mode: Action}");
    const std::string farDial = Replaced(room, "switches: [{answer: 1,", "switches: [{answer: 5,");
    const std::string well = Replaced(room, "            - name: Dial\n",
                                      "            - name: Well\n"
                                      "              rect: {size: [200, 200], center: [200, 0]}\n"
                                      "              components:\n"
                                      "                - {type: NullImage, color: [1, 1, 1, 0.1]}\n"
                                      "                - {type: EscGimmickUseItem, id: well, answerItems: "
                                      "[{item: \"ItemLayer/ItemBar/Coin\"}]}\n"
                                      "            - name: Dial\n");
    struct Case {
        const char* what;
        std::string room;
        std::string line;
    } cases[] = {
        {"an unreachable view", attic,
         "Rooms/Fixture.yaml:" + std::to_string(LineOf(attic, "id: attic")) +
             ": the view [/Views/Attic] is never shown: no way from the room's start leads to it"},
        {"a missing item", noCoin,
         "Rooms/Fixture.yaml:" + std::to_string(LineOf(noCoin, "answerItems")) +
             ": the lock [/Views/Wall1/Door] wants the item [/ItemLayer/ItemBar/Coin], which the player "
             "never "
             "holds: nothing in reach gives it"},
        {"an out-of-range answer", farDial,
         "Rooms/Fixture.yaml:" + std::to_string(LineOf(farDial, "switches:")) +
             ": the dial lock [/Views/Wall2/Dial] can never be opened: dial 0 wants position 5 and shows "
             "only "
             "0 to 2"},
        {"a dead end after a partial give", well,
         "Rooms/Fixture.yaml:" + std::to_string(LineOf(well, "id: well")) +
             ": a dead end: after \"use /ItemLayer/ItemBar/Coin on /Views/Wall2/Well\" the room's end can no "
             "longer be reached"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = Solve(c.room);
        EXPECT_EQ(run.code, 1) << run.out;
        EXPECT_NE(run.out.find(c.line + "\n"), std::string::npos) << c.line << "\n" << run.out;
    }
}

// Each puzzle of the way out forbidden in turn: the key, the coin and the door are on every way out,
// and the dial, which opens nothing, is on a way out only because the search likes progress.
TEST(RoomSolverFaults, ForbiddingEachPuzzleOfTheWayTellsWhichEveryWayOutPasses) {
    SKIP_UNDER_SANITIZERS();
    Folder folder(kRoom);
    auto run = test::RunGame("--content " + folder.dir.path() +
                             " --solve Rooms/Fixture.yaml --solve-first --solve-needed");
    EXPECT_EQ(run.code, 0) << run.out;
    for (const char* line :
         {"puzzles every way out passes: 3 of the way's 4 (", "  needed: /Views/Wall2/KeySpot (",
          "  needed: /Views/Wall2/CoinSpot (", "  needed: /Views/Wall1/Door (",
          "  avoidable: /Views/Wall2/Dial (a way out without it, "})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

// A check with --check-solve searches the rooms it checks only when the check is clean (this folder's
// room has no pictures), and writes a way out for one room only.
TEST(RoomSolverFaults, TheCheckSearchesOnlyWhatChecksCleanAndWritesOneWay) {
    SKIP_UNDER_SANITIZERS();
    Folder folder(kRoom);
    auto dirty = test::RunGame("--content " + folder.dir.path() + " --check --check-solve");
    EXPECT_EQ(dirty.code, 1) << dirty.out;
    EXPECT_NE(dirty.out.find("content error(s)"), std::string::npos) << dirty.out;
    EXPECT_EQ(dirty.out.find("states explored"), std::string::npos) << dirty.out;

    auto many = test::RunGame("--check --check-solve --write-script " + folder.dir.path() + "/way.yaml");
    EXPECT_EQ(many.code, 64) << many.out;
    EXPECT_NE(many.out.find("--write-script takes one room"), std::string::npos) << many.out;
}

// The first chapter's window panel renamed after its mid-play store was saved (the store has it
// unscrewed): with a renamed line the store resumes whole and the room is finished from there; without
// it the saved panel finds no object and the check fails on the committed store.
TEST(RoomSolverFaults, ARenamedObjectKeepsTheCommittedMidPlayStoreWholeOnlyWithItsRenamedLine) {
    SKIP_UNDER_SANITIZERS();
    std::string room = ReadFile(ESCAPE_DEFAULT_CONTENT "/Rooms/Chapter1.yaml");
    room = Replaced(room, "falseDisplay: \"Views/WindowView/Board\"",
                    "falseDisplay: \"Views/WindowView/Panel\"");
    room = Replaced(room, "          - name: Board\n", "          - name: Panel\n");
    const std::string keys = ReadFile(ESCAPE_DEFAULT_CONTENT "/Rooms/Chapter1.savekeys");
    const std::string store = ESCAPE_TEST_FIXTURES "/midplay/stores/Chapter1";
    ASSERT_NE(ReadFile(store + "/prefs.sqlite3"), "");

    Folder without(room, "Rooms/Chapter1.yaml", keys);
    // The resume's fault is found before the search: a second of it is enough.
    auto lost =
        test::RunGame("--content " + without.dir.path() +
                      " --solve Rooms/Chapter1.yaml --solve-first --solve-seconds 1 --data-dir " + store);
    EXPECT_EQ(lost.code, 1) << lost.out;
    EXPECT_NE(
        lost.out.find("Rooms/Chapter1.savekeys: the resumed record's states find no object in the room: "
                      "/Views/WindowView/Board/Board"),
        std::string::npos)
        << lost.out;

    Folder with(room, "Rooms/Chapter1.yaml",
                keys + "renamed: /Views/WindowView/Board/Board -> /Views/WindowView/Panel/Panel\n");
    auto kept = test::RunGame("--content " + with.dir.path() +
                              " --solve Rooms/Chapter1.yaml --solve-first --data-dir " + store);
    EXPECT_EQ(kept.code, 0) << kept.out;
    // The panel came back unscrewed: it is not among the puzzles left.
    EXPECT_EQ(kept.out.find("/Views/WindowView/Panel\n"), std::string::npos) << kept.out;
}

} // namespace
