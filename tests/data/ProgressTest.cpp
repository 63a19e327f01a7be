/*
 * Checks chapter progress and player options on their way through the save data. The progress
 * tests load a catalogue from YAML text, initialise the player, clear chapters and ask which ones
 * may be played; the options tests follow volumes and vibration into the audio settings and the
 * stored record. A SaveWorld holds the store, and its Restart stands for closing and starting the
 * game: what was saved comes back, what was only in memory is gone. The last test looks for
 * mistakes in the catalogue itself, as a plain list, a built tree and a file.
 */
#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "data/GameData.h"
#include "data/OptionData.h"
#include "data/PlayerData.h"
#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "engine/platform/Files.h"

using game::GameData;
using game::OptionData;
using game::PlayerData;
using game::SaveData;

namespace {

// ch02 waits for one chapter, ch03 for two chapters and two save-data flags, ch04 for a chapter
// the catalogue lacks, and one ID stands twice. The last test expects messages about ex01,
// elsewhere and twice, so a change here changes its lists too. The text begins with a line break,
// which that test needs when it puts "objects:" in front.
const char* kCatalogue = R"(
- name: Catalogue
  components:
    - type: GameData
      chapters:
        - {escapeID: "ch01", title: "第一章", resoucePath: "Rooms/One.yaml"}
        - {escapeID: "ch02", playConditions: ["ch01"], bonusID: "ex01"}
        - {escapeID: "ch03", playConditions: ["ch01", "ch02"], saveDataConditions: ["f1", "f2"]}
        - {escapeID: "ch04", playConditions: ["elsewhere"]}
        - {escapeID: "twice"}
        - {escapeID: "twice"}
)";

// Runs the start-up initialisation and tells how often, and with what, its callback came.
std::vector<bool> InitializePlayer() {
    std::vector<bool> results;
    // The callback refers to the local vector, so it has to come before Initialize returns. The
    // vector's length tells a missing or repeated call from a single one.
    PlayerData::Instance()->Initialize([&](bool _ok) { results.push_back(_ok); });
    return results;
}

} // namespace

TEST(Progress, TheCatalogueAndItsConditions) {
    test::SaveWorld w(kCatalogue);
    // Both entries with the doubled ID are loaded and counted; the doubling shows up only when the
    // ID is looked up.
    ASSERT_EQ(GameData::Escapes().size(), 6u);
    EXPECT_EQ(GameData::GetEscapeInfo("ch01")->title, "第一章");
    EXPECT_EQ(GameData::GetEscapeInfo("ch01")->resoucePath, "Rooms/One.yaml");
    EXPECT_EQ(GameData::GetEscapeInfo(""), nullptr);
    EXPECT_EQ(GameData::GetEscapeInfo("none"), nullptr);
    test::LogCapture log;
    // A doubled ID is ambiguous, so the lookup gives no entry rather than the first one.
    EXPECT_EQ(GameData::GetEscapeInfo("twice"), nullptr);
    if (game::Debug::IsEnable()) {
        EXPECT_TRUE(log.Has("error: the catalogue holds escapeID twice. [twice]"));
    }

    EXPECT_EQ(InitializePlayer(), std::vector<bool>{true});
    EXPECT_TRUE(PlayerData::Instance()->clearedEscapes.empty());
    EXPECT_TRUE(PlayerData::IsPlayableEscape("ch01"));
    // ch02 still waits for ch01 and ch04 for elsewhere; an ID without an entry counts as not
    // playable.
    EXPECT_FALSE(PlayerData::IsPlayableEscape("ch02"));
    EXPECT_FALSE(PlayerData::IsPlayableEscape("ch04"));
    EXPECT_FALSE(PlayerData::IsPlayableEscape("none"));

    auto* player = PlayerData::Instance();
    player->EndEscape("ch01");
    player->EndEscape("ch02");
    // EndEscape takes an ID the catalogue does not hold and records it as cleared, which is all
    // that ch04 asks for.
    player->EndEscape("elsewhere");
    EXPECT_TRUE(PlayerData::IsPlayableEscape("ch04")); // a condition outside the catalogue, yet cleared

    // Save-data flags: every one is logged until the first that is not set.
    SaveData::SetBool("f1", true);
    // Drops the lines of earlier calls, so those found below come from the next check alone.
    log.lines.clear();
    // ch01 and ch02 are cleared by now, so the answer hangs on the flags: f1 is set, f2 is not,
    // and both are logged.
    EXPECT_FALSE(PlayerData::IsPlayableEscape("ch03"));
    if (game::Debug::IsEnable()) {
        EXPECT_TRUE(log.Has("warning: SaveCondition[f1] Flag(True]"));
        EXPECT_TRUE(log.Has("warning: SaveCondition[f2] Flag(False]"));
    }
    SaveData::SetBool("f2", true);
    EXPECT_TRUE(PlayerData::IsPlayableEscape("ch03"));
}

TEST(Progress, ClearedChaptersAreStoredOnceInOrderAndSurviveARestart) {
    test::SaveWorld w(kCatalogue);
    InitializePlayer();
    auto* player = PlayerData::Instance();
    player->StartEscape("ch01");
    player->EndEscape("ch01");
    // Counted after the first clear, so the number stays equal only if the second run through ch01
    // writes nothing.
    const uint64_t commits = w.Store().CommitCount();
    player->StartEscape("ch01");
    player->EndEscape("ch01");
    EXPECT_EQ(w.Store().CommitCount(), commits); // already cleared: nothing stored
    // Replaying a cleared chapter still makes it the latest one, though nothing is stored.
    // Starting the next chapter empties the ID.
    EXPECT_EQ(PlayerData::LatestClearID(), "ch01");
    player->StartEscape("ch02");
    EXPECT_EQ(PlayerData::LatestClearID(), "");
    player->EndEscape("ch02");
    // The list is one text joined by commas, in the order of clearing. This is why an ID that
    // holds a comma could not be found again after loading.
    EXPECT_EQ(SaveData::GetString("ClearEscapes"), "ch01,ch02");

    w.Restart();
    EXPECT_TRUE(PlayerData::Instance()->clearedEscapes.empty()); // until the initialisation loads it
    InitializePlayer();
    EXPECT_TRUE(PlayerData::IsClearEscape("ch01"));
    EXPECT_TRUE(PlayerData::IsClearEscape("ch02"));
    // The latest ID is not part of what is stored, so it stays empty after a restart even though
    // the cleared list is back.
    EXPECT_EQ(PlayerData::LatestClearID(), "");

    // The text is split at each comma and empty pieces are kept, so "a,,b" gives three entries. A
    // second initialisation replaces the list in memory; ch01 and ch02 are gone.
    SaveData::SetString("ClearEscapes", "a,,b");
    InitializePlayer();
    EXPECT_EQ(PlayerData::Instance()->clearedEscapes, (std::vector<std::string>{"a", "", "b"}));
}

TEST(Progress, AnUnreadableClearedListStillStartsTheGameAndIsKeptAside) {
    test::SaveWorld w(kCatalogue);
    // These 32 digits are valid hexadecimal for one 16-byte block, so the value gets past the hex
    // decoding and is refused later. It goes straight to the store under the hashed name, because
    // SaveData would encrypt it.
    w.Store().SetString(SaveData::GetKey("ClearEscapes"), "00112233445566778899aabbccddeeff");
    w.Store().Flush();
    test::LogCapture log;
    // The callback still reports success: an unreadable list counts as an empty one.
    EXPECT_EQ(InitializePlayer(), std::vector<bool>{true});
    EXPECT_TRUE(PlayerData::Instance()->clearedEscapes.empty());
    EXPECT_TRUE(engine::platform::files::Exists(w.dir / SaveData::UnreadableDirectory));
    // This write replaces the unreadable entry, so its copy has to exist before; the list starts
    // again with ch01 alone.
    PlayerData::Instance()->EndEscape("ch01");
    EXPECT_EQ(SaveData::GetString("ClearEscapes"), "ch01");
}

TEST(Options, DefaultsApplyOnTheFirstFrameAndOnlySavesAreKept) {
    test::SaveWorld w;
    // Nothing is stored yet, so these are the first-start values. The audio already has them as
    // fractions, 80 as 0.8 and 100 as 1.0, and no record is written by that.
    EXPECT_EQ(OptionData::GetVolumeBGM(), 80);
    EXPECT_EQ(OptionData::GetVolumeSE(), 100);
    EXPECT_TRUE(OptionData::IsVibrate());
    EXPECT_FLOAT_EQ(game::AudioManager::bgmVolume, 0.8f);
    EXPECT_FLOAT_EQ(game::AudioManager::seVolume, 1.0f);
    EXPECT_FALSE(SaveData::ExistKey("SaveOption"));

    test::LogCapture log;
    // Volumes are clamped to 0 through 100, so 150 becomes 100 and -5 becomes 0. The log line
    // shows the numbers as passed in.
    OptionData::SetVolume(150, -5);
    EXPECT_EQ(OptionData::GetVolumeBGM(), 100);
    EXPECT_EQ(OptionData::GetVolumeSE(), 0);
    EXPECT_FLOAT_EQ(game::AudioManager::seVolume, 0.0f);
    if (game::Debug::IsEnable()) {
        EXPECT_TRUE(log.Has("warning: SetVolume[150][-5]"));
    }
    OptionData::SetVibrate(false);
    EXPECT_FALSE(OptionData::IsVibrate());
    // The setters change memory and audio only; this call writes all three options as one record,
    // with vibration as 0 or 1.
    OptionData::SaveOption();
    EXPECT_EQ(SaveData::GetString("SaveOption"), R"({"bgm":100,"se":0,"vibrate":0})");

    OptionData::SetVibrate(true);
    w.Restart();
    EXPECT_EQ(OptionData::GetVolumeBGM(), 100);
    EXPECT_FALSE(OptionData::IsVibrate()); // the change was never saved

    // A reset stores its record at once, and its values are not those of a first start: bgm goes
    // to 50, not 80. The 1.0 left in the audio stems from the earlier 100.
    OptionData::ResetOption();
    EXPECT_EQ(SaveData::GetString("SaveOption"), R"({"bgm":50,"se":100,"vibrate":1})");
    EXPECT_FLOAT_EQ(game::AudioManager::bgmVolume, 1.0f); // a reset is not applied to the audio
}

TEST(Options, PartialAndDamagedRecords) {
    struct Case {
        const char* stored;
        int bgm, se;
        bool vibrate;
    };
    // Members that convert are accepted, 30.5 as 30 and the text "70" as 70. One member that does
    // not convert discards the whole record, so the first-start values 80, 100 and true remain.
    const std::vector<Case> cases = {
        {R"({"bgm":30})", 30, 100, true}, // a missing member takes its first-start value
        {R"({"se":0,"vibrate":0})", 80, 0, false},
        {R"({"bgm":30.5,"se":"70","vibrate":1})", 30, 70, true},
        {R"([1,2,3])", 80, 100, true},        // not a map: the current options stay
        {R"({"bgm":"loud"})", 80, 100, true}, // a member that fits no field: likewise
        {"not json", 80, 100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        test::SaveWorld w;
        // Options are read at the start, so the record is stored first and takes effect with the
        // Restart below.
        SaveData::SetString("SaveOption", c.stored);
        test::LogCapture log;
        w.Restart();
        if (game::Debug::IsEnable() && std::string(c.stored) == R"({"bgm":30})") {
            EXPECT_TRUE(log.Has("warning: option data lacks [se, vibrate], first-start values used"));
        }
        EXPECT_EQ(OptionData::GetVolumeBGM(), c.bgm);
        EXPECT_EQ(OptionData::GetVolumeSE(), c.se);
        EXPECT_EQ(OptionData::IsVibrate(), c.vibrate);
    }
}

TEST(Progress, CatalogueMistakesThatWouldCostAPlayerAChapterAreFound) {
    // Builds an entry with the fields the check looks at. Those left out stay empty, which means
    // no condition and no bonus and is not reported.
    auto chapter = [](std::string _id, std::vector<std::string> _play = {}, std::string _bonus = {},
                      std::vector<std::string> _show = {}) {
        game::EscapeInfo info;
        info.escapeID = std::move(_id);
        info.playConditions = std::move(_play);
        info.bonusID = std::move(_bonus);
        info.showConditions = std::move(_show);
        return info;
    };
    EXPECT_TRUE(
        GameData::CheckCatalogue({chapter("ch01"), chapter("ch02", {"ch01"}, "ch01", {"ch01"})}).empty());
    // ch01 stands three times but must give a single message.
    const std::vector<std::string> problems = GameData::CheckCatalogue({
        chapter("ch01"),
        chapter("ch01"),
        chapter("ch01"),
        chapter("a,b"),
        chapter("ch02", {"ch01", "gone"}, "ex99", {"hidden"}),
    });
    // The order counts: mistakes in the IDs come first, then the references of ch02 as bonus, show
    // and play. Its reference to ch01 is not reported, since a doubled chapter still exists.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "escapeID [ch01] is given twice",
                            "escapeID [a,b] holds a comma; it could never count as cleared",
                            "bonusID of [ch02] names a chapter the catalogue lacks [ex99]",
                            "showConditions of [ch02] names a chapter the catalogue lacks [hidden]",
                            "playConditions of [ch02] names a chapter the catalogue lacks [gone]",
                        }));

    // Found in a built tree, as the content checker sees a catalogue file.
    test::TestWorld tw;
    std::vector<engine::SceneObject*> roots;
    ASSERT_TRUE(tw.content().BuildText(kCatalogue, "catalogue", tw.world(), roots));
    ASSERT_EQ(roots.size(), 1u);
    // The saveDataConditions f1 and f2 of ch03 give no message, because they name flags and not
    // chapters.
    EXPECT_EQ(GameData::CheckCatalogues(*roots.front()),
              (std::vector<std::string>{
                  "escapeID [twice] is given twice",
                  "bonusID of [ch02] names a chapter the catalogue lacks [ex01]",
                  "playConditions of [ch04] names a chapter the catalogue lacks [elsewhere]",
              }));

    // The content checker fails on them, and on a catalogue that is not even YAML.
    test::TempDir dir;
    const std::string file = dir / "Chapters.yaml";
    // The catalogue's leading line break puts "objects:" on a line of its own, with the list below
    // it.
    engine::platform::files::WriteAllText(file, std::string("objects:") + kCatalogue);
    auto errors = tw.content().Check(file);
    // The three mistakes found in the tree come first and the messages about room files follow, so
    // the indexes below depend on that order.
    ASSERT_EQ(errors.size(), 8u);
    EXPECT_EQ(errors[0].message, "escapeID [twice] is given twice");
    // and on chapters whose room is not there
    EXPECT_EQ(errors[3].message,
              "chapter [ch01]: its room file [Rooms/One.yaml] is not in the content folder");
    EXPECT_EQ(errors[4].message, "chapter [ch02] names no room file (resoucePath)");
    // The quote opened before ch01 is never closed, so parsing fails and the only error is about
    // the YAML.
    engine::platform::files::WriteAllText(file, "object:\n  name: GameData\n  components:\n"
                                                "    - {type: GameData, chapters: [{escapeID: \"ch01}]}\n");
    errors = tw.content().Check(file);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("not readable YAML"), std::string::npos);
}
