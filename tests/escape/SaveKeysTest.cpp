#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Content.h"
#include "engine/platform/TempDir.h"
#include "escape/EscSaveKeys.h"
#include "game/GameTypes.h"

using game::EscSaveKeys;
namespace fs = std::filesystem;

namespace {

const char* kRoom = R"(object:
  name: Room
  components: [{type: EscSystem, escapeID: "keys", autoFadeIn: true, onStartView: "#view1"}]
  children:
    - name: Views
      children:
        - name: View1
          components: [{type: EscActionView, id: view1}]
          children:
            - {name: Safe, components: [{type: EscGimmick}]}
            - {name: Lamp, components: [{type: NullImage}, {type: EscToggle, isOn: true}]}
    - {name: Coin, components: [{type: EscItem, count: 1, itemPic: "#coinPic"}]}
    - {name: CoinPic, components: [{type: EscImage, id: coinPic, texture: coin.svg}]}
)";

// A chapter that plays the room: the room file is still judged by its own list.
const char* kChapter = R"(object:
  template: Rooms/Room.yaml
  overrides: {"": {EscSystem: {escapeID: "chapter"}}}
)";

// Each test gets its own folder with the room and its picture but no key list, so a test that
// needs a list has to make it first.
class SaveKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir.path() + "/Rooms");
        Write("Rooms/Room.yaml", kRoom);
        // The room refers to this picture, and the tests count errors exactly, so it is written to
        // keep the reference from pointing at nothing.
        Write("coin.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>");
        game::RegisterGameTypes(content);
    }
    void Write(const std::string& _rel, const std::string& _text) {
        // Replaces the whole file. The temporary stream closes at the end of the statement, so a
        // check that follows reads the complete text.
        std::ofstream(dir.path() + "/" + _rel) << _text;
    }
    std::string Read(const std::string& _rel) {
        std::ifstream in(dir.path() + "/" + _rel);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // What the content check says of the rooms' folder (the save keys are one of its rules).
    std::vector<engine::ContentError> Check() { return content.Check(dir.path() + "/Rooms"); }
    // Must stay declared before content: members are constructed in order of declaration, and
    // content is built from this folder's path.
    test::TempDir dir;
    engine::Content content{dir.path()};
};

TEST_F(SaveKeys, ARenamedObjectIsCaughtUnlessItsKeyIsRetired) {
    auto errors = Check();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(
        errors[0].Text().find("no save-key list beside the room (escape-game --save-keys Rooms/Room.yaml"),
        std::string::npos)
        << errors[0].Text();

    std::string message;
    ASSERT_TRUE(EscSaveKeys::Make(content, "Rooms/Room.yaml", message)) << message;
    EXPECT_EQ(message, "wrote Rooms/Room.savekeys (3 keys)");
    // The leading line break in the searched text shows that each key has a line to itself, and
    // the sequence shows that they follow the order of the objects in the room.
    EXPECT_NE(
        Read("Rooms/Room.savekeys").find("\n/Views/View1/Safe/Safe\n/Views/View1/Lamp/Lamp\n/Coin/Coin\n"),
        std::string::npos)
        << Read("Rooms/Room.savekeys");
    EXPECT_TRUE(Check().empty());

    // The safe is renamed after release: players' solved safes would be forgotten.
    std::string room = kRoom;
    // The 10 is the length of "name: Safe"; it must change along with that text.
    room.replace(room.find("name: Safe"), 10, "name: Vault");
    Write("Rooms/Room.yaml", room);
    errors = Check();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "Rooms/Room.savekeys");
    // The error is filed under the list, not the room, and its field is the key that no object
    // gives any more.
    EXPECT_EQ(errors[0].field, "/Views/View1/Safe/Safe");
    EXPECT_NE(errors[0].message.find("save key disappeared"), std::string::npos);

    // Making the list again keeps the vanished key, so the check still fails until it is retired.
    ASSERT_TRUE(EscSaveKeys::Make(content, "Rooms/Room.yaml", message));
    // The three keys are those the room has now, with Vault in place of Safe; the vanished one is
    // counted apart.
    EXPECT_EQ(message, "wrote Rooms/Room.savekeys (3 keys); 1 listed key(s) have disappeared");
    EXPECT_EQ(Check().size(), 1u);
    std::string list = Read("Rooms/Room.savekeys");
    // Retiring is done by hand, by putting "retired: " before the key. The 23 is the length of the
    // key's line with its line break, which the new text puts back.
    list.replace(list.find("/Views/View1/Safe/Safe\n"), 23, "retired: /Views/View1/Safe/Safe\n");
    Write("Rooms/Room.savekeys", list);
    EXPECT_TRUE(Check().empty());
    ASSERT_TRUE(EscSaveKeys::Make(content, "Rooms/Room.yaml", message));
    // Making the list once more must carry the retired line over; otherwise the decision would be
    // lost with the next update.
    EXPECT_NE(Read("Rooms/Room.savekeys").find("retired: /Views/View1/Safe/Safe"), std::string::npos);
    EXPECT_TRUE(Check().empty());

    // A room file that does not exist makes the call return false.
    EXPECT_FALSE(EscSaveKeys::Make(content, "Rooms/Nothing.yaml", message));
}

// A renamed line carries the vanished key to the new one: the check is content, the list written again
// keeps the line as written and no longer lists the old key. A line that is not OLD -> NEW, or that
// renames to a key the room does not save, is reported.
TEST_F(SaveKeys, ARenamedLineKeepsARenamedObjectsKeyAndIsKeptByTheWriter) {
    std::string message;
    ASSERT_TRUE(EscSaveKeys::Make(content, "Rooms/Room.yaml", message)) << message;
    std::string room = kRoom;
    room.replace(room.find("name: Safe"), 10, "name: Vault");
    Write("Rooms/Room.yaml", room);
    const std::string rename = "renamed: /Views/View1/Safe/Safe -> /Views/View1/Vault/Vault\n";
    Write("Rooms/Room.savekeys", Read("Rooms/Room.savekeys") + rename);
    EXPECT_TRUE(Check().empty());
    EXPECT_EQ(EscSaveKeys::Renamed(content, "Rooms/Room.yaml"),
              (std::vector<std::pair<std::string, std::string>>{
                  {"/Views/View1/Safe/Safe", "/Views/View1/Vault/Vault"}}));

    ASSERT_TRUE(EscSaveKeys::Make(content, "Rooms/Room.yaml", message));
    EXPECT_EQ(message, "wrote Rooms/Room.savekeys (3 keys)");
    const std::string list = Read("Rooms/Room.savekeys");
    EXPECT_NE(list.find("\n/Views/View1/Vault/Vault\n"), std::string::npos) << list;
    EXPECT_NE(list.find("\n" + rename), std::string::npos) << list;
    EXPECT_EQ(list.find("\n/Views/View1/Safe/Safe\n"), std::string::npos) << list;
    EXPECT_TRUE(Check().empty());

    struct Case {
        const char* line;
        const char* field;
        const char* says;
    } cases[] = {
        {"renamed: /Views/View1/Safe/Safe\n", "renamed",
         "expected \"renamed: OLD -> NEW\", two different keys"},
        {"renamed: /A/A -> /A/A\n", "renamed", "expected \"renamed: OLD -> NEW\", two different keys"},
        {"renamed: /Gone/Gone -> /Views/View1/Box/Box\n", "/Views/View1/Box/Box",
         "renamed to a key the room does not save: what was saved under [/Gone/Gone] would be lost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Write("Rooms/Room.savekeys", list + c.line);
        auto errors = Check();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "Rooms/Room.savekeys");
        EXPECT_EQ(errors[0].field, c.field);
        EXPECT_EQ(errors[0].message, c.says);
    }
}

TEST_F(SaveKeys, ARoomThatAChapterIncludesIsStillHeldToItsOwnList) {
    std::string message;
    ASSERT_TRUE(EscSaveKeys::Make(content, "Rooms/Room.yaml", message)) << message;
    Write("Rooms/Chapter.yaml", kChapter);
    auto errors = Check();
    // The room already has its list, so the single error is that of the chapter, which needs a
    // list of its own although its objects come from the room.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "Rooms/Chapter.yaml");
    ASSERT_TRUE(EscSaveKeys::Make(content, "Rooms/Chapter.yaml", message)) << message;
    EXPECT_TRUE(Check().empty());

    // Renamed in the room both files share: each list reports it, the room's included or not.
    std::string room = kRoom;
    room.replace(room.find("name: Safe"), 10, "name: Vault");
    Write("Rooms/Room.yaml", room);
    errors = Check();
    // One rename gives two errors, one for each list that holds the old key, with the chapter's
    // first.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].file, "Rooms/Chapter.savekeys");
    EXPECT_EQ(errors[1].file, "Rooms/Room.savekeys");
    EXPECT_EQ(errors[1].field, "/Views/View1/Safe/Safe");
    // Checked alone, as the program's --check PATH does.
    errors = content.Check(dir.path() + "/Rooms/Room.yaml");
    // With just the room's file checked, the chapter's list is left out and one error remains.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "Rooms/Room.savekeys");
}

TEST(ShippedSaveKeys, EveryShippedRoomHasItsKeysListedAndNoneDisappeared) {
    engine::Content content(ESCAPE_DEFAULT_CONTENT);
    game::RegisterGameTypes(content);
    // Any error from the shipped rooms fails here, whichever rule of the content check it comes
    // from.
    for (auto& e : content.Check(std::string(ESCAPE_DEFAULT_CONTENT) + "/Rooms"))
        ADD_FAILURE() << e.Text();
}

} // namespace
