/*
 * Boots the shipped content twice over one temporary data directory and checks that the second
 * start finds what the first left. BootToTitle goes from the Initialize scene through the tapped
 * title to Home, returns the stored cleared list and then overwrites it. The preference store and
 * the data directory are process-wide, so the test closes the store after each boot and resets the
 * directory at the end.
 */
#include <gtest/gtest.h>

#include "data/GameData.h"
#include "data/MD5.h"
#include "data/SaveData.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Files.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/TempDir.h"
#include "support/TestWorld.h"

namespace files = engine::platform::files;

namespace {

// Boots the shipped content to the title screen over the given data directory; gives the cleared list
// it found and leaves one chapter cleared.
std::string BootToTitle(const std::string& _dir) {
    engine::platform::SetDataDirectory(_dir);
    test::TestWorld tw;
    tw.LoadScene("Initialize");
    EXPECT_TRUE(tw.StepUntil([&] { return tw->ActiveSceneName() == "Title"; }, 20));
    // The progress is loaded once the player taps the title.
    bool tapped = false;
    // The tap is retried until it succeeds; after that the || skips Tap, so the screen is not
    // tapped twice.
    EXPECT_TRUE(tw.StepUntil([&] { return tapped = tapped || tw.Tap("/SceneTitle/Canvas/TouchScreen"); }, 5));
    EXPECT_TRUE(tw.StepUntil([&] { return tw->ActiveSceneName() == "Home"; }, 5));
    EXPECT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
    EXPECT_EQ(game::GameData::GetEscapeInfo("test")->resoucePath, "Rooms/TestRoom.yaml");
    // The fallback tells a first start from one that found a list, so it must differ from a stored
    // value.
    std::string found = game::SaveData::GetString("ClearEscapes", "<none>");
    game::SaveData::SetString("ClearEscapes", "test");
    return found;
}

} // namespace

TEST(FirstStart, TheShippedBootPreparesTheStoreAndASecondStartKeepsIt) {
    test::TempDir dir;
    EXPECT_EQ(BootToTitle(dir.path()), "<none>");
    const std::string keyFile = dir / game::MD5::GetHash(game::SaveData::PasswordFile);
    auto key = files::ReadAllBytes(keyFile);
    ASSERT_TRUE(key);
    EXPECT_EQ(files::ReadAllLines(keyFile)->size(), 20u);
    EXPECT_TRUE(files::Exists(dir / "_game_cahe"));
    EXPECT_EQ(engine::platform::PreferenceStore::Current()->GetInt("SaveDataVersion"), 1);
    // Closed so that the second boot has to open the store again from the directory.
    engine::platform::PreferenceStore::CloseCurrent();

    EXPECT_EQ(BootToTitle(dir.path()), "test");
    EXPECT_EQ(files::ReadAllBytes(keyFile), key);
    engine::platform::PreferenceStore::CloseCurrent();
    engine::platform::SetDataDirectory({});
}
