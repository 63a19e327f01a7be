/*
 * Checks that a room written on top of the shared shell is accepted, wired up and keyed for saving
 * as expected, and that a misplaced view is reported. Room text goes one of two ways: through
 * Check, which writes it to a temporary file and returns the content errors, or through BuildText,
 * which makes live objects in a World whose components are then inspected. Both use the fixture's
 * one Content, which needs the game types registered first.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/platform/TempDir.h"
#include "escape/EscActionView.h"
#include "escape/EscHint.h"
#include "escape/EscSaveKeys.h"
#include "escape/EscSystem.h"
#include "escape/gimmicks/EscGimmick.h"
#include "game/GameTypes.h"
#include "support/ShellStage.h"

namespace {

// A room as an author writes it with the shared shell: a wall, a key to find and its close-up.
const std::string kRoom =
    test::ShellRoomFile(R"(escapeID: "mine", onStartView: "#wall")", test::WallView(R"(- name: Spot
  rect: {size: [200, 200]}
  components: [{type: EscGimmickGetItem, getItem: "ItemLayer/ItemBar/Key", itemImage: "Views/Wall/Spot/Pic"}]
  children: [{name: Pic, rect: stretch, components: [{type: Image}]}]
)") + R"("ItemLayer/ItemBar":
  children:
    - {name: Key, components: [{type: Image}, {type: EscItem, itemPic: "#keyPic"}]}
"ItemDialog/Panel/Pics":
  children:
    - {name: Key, rect: stretch, components: [{type: EscImage, id: keyPic, texture: Images/TestRoom/key_large.svg}]}
)");

class RoomShell : public ::testing::Test {
  protected:
    void SetUp() override { game::RegisterGameTypes(content); }
    // The stream is a temporary, so the file is flushed and closed at the end of its statement,
    // before the content reads it. A further call in the same test overwrites the file.
    std::vector<engine::ContentError> Check(const std::string& _yaml) {
        std::ofstream(dir.path() + "/Mine.yaml") << _yaml;
        return content.Check(dir.path() + "/Mine.yaml");
    }
    test::TempDir dir;
    engine::Content content{ESCAPE_DEFAULT_CONTENT};
};

TEST_F(RoomShell, ARoomFillsTheShellsSlotsAndKeepsItsSavedPaths) {
    for (auto& e : Check(kRoom))
        ADD_FAILURE() << e.Text();
    // The aliasing constructor with an empty owner gives a pointer that never deletes: the content
    // stays a member of the fixture, which outlives this local world.
    engine::World world(std::shared_ptr<engine::Content>(std::shared_ptr<engine::Content>{}, &content));
    std::vector<engine::SceneObject*> roots;
    ASSERT_TRUE(content.BuildText(kRoom, "Mine.yaml", world, roots));
    ASSERT_EQ(roots.size(), 1u);
    auto* room = roots[0];
    auto* system = room->GetComponent<game::EscSystem>();
    ASSERT_NE(system, nullptr);
    // The shell's wiring reaches the room's own objects and the shell's.
    EXPECT_EQ(system->onStartView.get(), room->FindPath("Views/Wall")->GetComponent<game::EscActionView>());
    EXPECT_EQ(system->itemRoot.get(), room->FindPath("ItemLayer/ItemBar"));
    EXPECT_EQ(system->panelUI.get(), room->FindChild("UI"));
    EXPECT_NE(system->messDialog.get(), nullptr);
    EXPECT_NE(system->talkDialog.get(), nullptr);
    // The views are drawn first, under the buttons and windows.
    EXPECT_EQ(room->Children().front()->Name(), "Views");
    // A key is the object's path below the room with the object's name once more at the end:
    // Views/Wall/Spot, then Spot. The comparison also fixes the order, the view's gimmick before
    // the item.
    EXPECT_EQ(game::EscSaveKeys::Of(room),
              (std::vector<std::string>{"/Views/Wall/Spot/Spot", "/ItemLayer/ItemBar/Key/Key"}));
    world.Destroy(room);
}

// A dialog listed in the room's dialogs is found by its class (a base class too); one not listed is not.
TEST_F(RoomShell, TheRoomFindsTheDialogsItListsByTheirClass) {
    std::string yaml = test::ShellRoomFile(
        R"(escapeID: "mine", onStartView: "#wall", dialogs: ["TalkDialog", "HintDialog"])",
        test::WallView("- {name: Spot, components: [{type: EscArticle}]}\n"));
    engine::World world(std::shared_ptr<engine::Content>(std::shared_ptr<engine::Content>{}, &content));
    std::vector<engine::SceneObject*> roots;
    ASSERT_TRUE(content.BuildText(yaml, "Mine.yaml", world, roots));
    auto* system = roots.at(0)->GetComponent<game::EscSystem>();
    auto* hints = roots[0]->FindPath("HintDialog")->GetComponent<game::EscHintAdDialog>();
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(system->Dialog<game::EscHintAdDialog>(), hints);
    EXPECT_EQ(system->Dialog<game::EscHintDialog>(), hints);
    EXPECT_EQ(system->Dialog<game::EscTalkWindow>(), system->talkDialog.get());
    // Two dialogs are listed, so the order of the list matters here: TalkDialog stands before
    // HintDialog.
    EXPECT_EQ(system->Dialog<game::EscModalDialog>(), system->talkDialog.get()) << "the first listed";
    EXPECT_EQ(system->Dialog<game::EscMessDialog>(), nullptr) << "the message window is not listed";
    world.Destroy(roots[0]);
}

// The 31 characters replaced are exactly the length of the wall's component text searched for.
// That text has to occur in the room as written, because a failed find would make replace throw.
TEST_F(RoomShell, ViewsAddedAfterTheButtonsAreReported) {
    std::string room = kRoom;
    // Led to from the wall, so that only its place is wrong.
    room.replace(room.find("{type: EscActionView, id: wall}"), 31,
                 "{type: EscActionView, id: wall, leftView: \"#late\"}");
    // Gives the room a child of its own, Walls, which holds the Late view outside the shell's
    // Views.
    room += "  children:\n    - name: Walls\n      children: [{name: Late, components: [{type: "
            "EscActionView, id: late}]}]\n";
    auto errors = Check(room);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("this view is drawn over the room's buttons [UI]"), std::string::npos)
        << errors[0].Text();
}

} // namespace
