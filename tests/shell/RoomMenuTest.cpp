/*
 * Checks that a tap on the room's menu button opens the menu belonging to the escape scene around
 * it.
 */
#include <gtest/gtest.h>

#include "escape/EscSystem.h"
#include "escape/SceneEscape.h"
#include "shell/DialogMenu.h"
#include "support/TestWorld.h"

// The shipped escape scene wires the room's menu button to its own menu.
TEST(RoomMenu, TheRoomsMenuButtonOpensTheEscapeScenesMenu) {
    test::TestWorld tw;
    tw.LoadScene("Escape");
    // The escape scene is loaded without the boot scene, so the chapter list and system dialogs
    // are added here; LoadEscape finds the room by the ID in that list.
    tw.Load(R"(
- name: Sys
  components:
    - type: GameData
      chapters: [{escapeID: "test", resoucePath: "Rooms/TestRoom.yaml"}]
- template: Templates/SystemDialogs.yaml
)");
    ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
    auto* host = game::SceneEscape::Instance.get();
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->LoadEscape("test"));
    tw.Step();
    auto* menu = tw.Get<game::DialogMenu>("SceneEscape/Canvas/Menu/DialogMenu");
    auto* room = game::EscSystem::instance.get();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(room && room->menuButton);
    EXPECT_FALSE(menu->isOpen());
    // The room's buttons are switched on first so that the tap can reach the menu button.
    room->SetButtonsActive(true);
    ASSERT_TRUE(tw.Tap(room->menuButton->Object()));
    tw.StepSeconds(0.5);
    EXPECT_TRUE(menu->isOpen());
}
