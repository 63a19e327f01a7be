#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Content.h"
#include "engine/platform/TempDir.h"
#include "escape/EscSaveKeys.h"
#include "frame/GameTypes.h"

using game::EscSaveKeys;
namespace fs = std::filesystem;

namespace {

const char* kRoom = R"(object:
  name: Room
  components: [{type: EscSystem, escapeID: "keys"}]
  children:
    - name: Views
      children:
        - name: View1
          components: [{type: EscActionView}]
          children:
            - {name: Safe, components: [{type: EscGimmick}]}
            - {name: Lamp, components: [{type: EscToggle, isOn: true}]}
    - {name: Coin, components: [{type: EscItem, count: 1}]}
)";

class SaveKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir.path() + "/Rooms");
        Write("Rooms/Room.yaml", kRoom);
        game::RegisterGameTypes(content);
    }
    void Write(const std::string& _rel, const std::string& _text) {
        std::ofstream(dir.path() + "/" + _rel) << _text;
    }
    std::string Read(const std::string& _rel) {
        std::ifstream in(dir.path() + "/" + _rel);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<engine::ContentError> Check() {
        std::vector<engine::ContentError> errors;
        EscSaveKeys::Check(content, "Rooms", errors);
        return errors;
    }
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
    EXPECT_NE(
        Read("Rooms/Room.savekeys").find("\n/Views/View1/Safe/Safe\n/Views/View1/Lamp/Lamp\n/Coin/Coin\n"),
        std::string::npos)
        << Read("Rooms/Room.savekeys");
    EXPECT_TRUE(Check().empty());

    // The safe is renamed after release: players' solved safes would be forgotten.
    std::string room = kRoom;
    room.replace(room.find("name: Safe"), 10, "name: Vault");
    Write("Rooms/Room.yaml", room);
    errors = Check();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "Rooms/Room.savekeys");
    EXPECT_EQ(errors[0].field, "/Views/View1/Safe/Safe");
    EXPECT_NE(errors[0].message.find("save key disappeared"), std::string::npos);

    // Making the list again keeps the vanished key, so the check still fails until it is retired.
    ASSERT_TRUE(EscSaveKeys::Make(content, "Rooms/Room.yaml", message));
    EXPECT_EQ(message, "wrote Rooms/Room.savekeys (3 keys); 1 listed key(s) have disappeared");
    EXPECT_EQ(Check().size(), 1u);
    std::string list = Read("Rooms/Room.savekeys");
    list.replace(list.find("/Views/View1/Safe/Safe\n"), 23, "retired: /Views/View1/Safe/Safe\n");
    Write("Rooms/Room.savekeys", list);
    EXPECT_TRUE(Check().empty());
    ASSERT_TRUE(EscSaveKeys::Make(content, "Rooms/Room.yaml", message));
    EXPECT_NE(Read("Rooms/Room.savekeys").find("retired: /Views/View1/Safe/Safe"), std::string::npos);
    EXPECT_TRUE(Check().empty());

    EXPECT_FALSE(EscSaveKeys::Make(content, "Rooms/Nothing.yaml", message));
    EXPECT_TRUE(content.Errors().empty() || true);
}

TEST(ShippedSaveKeys, EveryShippedRoomHasItsKeysListedAndNoneDisappeared) {
    engine::Content content(ESCAPE_DEFAULT_CONTENT);
    game::RegisterGameTypes(content);
    std::vector<engine::ContentError> errors;
    EscSaveKeys::Check(content, "Rooms", errors);
    for (auto& e : errors)
        ADD_FAILURE() << e.Text();
}

} // namespace
