/*
 * Tests three gimmicks that trade items with the player: a spot that gives one, a lock that takes
 * several and a slot that holds one and gives it back. Each test builds a small room from YAML,
 * triggers the gimmick by a tap or a direct OnClick, steps the game clock and compares the flag,
 * item counts, pictures, touch block and saved record. An effect lasts half a second or a full
 * one, and the steps are chosen to land inside or just past it. The tests that save in the middle
 * of an effect expect the record to show the room as it was before the effect began.
 */
#include <gtest/gtest.h>

#include "data/Json.h"
#include "data/OptionData.h"
#include "escape/gimmicks/EscItemGimmicks.h"
#include "escape/gimmicks/GimmickRoom.h"

using namespace game;
using gimmicktest::GimmickRoom;

namespace {

// Indented to sit under View1's children in the room's YAML, so the leading spaces matter. Picking
// it up adds 3 coins to the 2 the room starts with and takes its single key.
const char* kSpot = R"(
                - name: Spot
                  rect: {anchorMin: [0.2, 0.5], anchorMax: [0.2, 0.5], sizeDelta: [100, 100]}
                  components:
                    - {type: NullImage}
                    - {type: EscGimmickGetItem, getItem: "#coin", delItem: "#key", itemImage: "Stage/Room/Views/View1/Spot/Pic", itemCount: 3, onSolved: "#solved"}
                  children:
                    - {name: Pic, components: [{type: Image}]}
)";

class GetItem : public GimmickRoom {
  protected:
    // All tests of this fixture share one spot, so the room is built here; the other fixtures
    // build inside each test because their YAML varies.
    void SetUp() override { Build(kSpot); }
    EscGimmickGetItem* spot() { return At<EscGimmickGetItem>("Spot"); }
};

TEST_F(GetItem, ATapGivesTheItemOnceAfterHalfASecondAndShowsIt) {
    EXPECT_TRUE(Shown("Spot/Pic"));
    double start = Now();
    ASSERT_TRUE(tw().Tap("Stage/Room/Views/View1/Spot/Pic")); // the player taps the picture
    EXPECT_TRUE(spot()->flag) << "set at once against a second tap";
    EXPECT_TRUE(Blocked());
    EXPECT_TRUE(Running());
    // A direct call goes past the touch blocker, so the flag alone has to refuse it. Were it
    // accepted, the coins would end at 2 + 3 + 3 = 8 instead of 5.
    spot()->OnClick(); // a second tap during the effect gives nothing more
    // At 0.4 seconds the half second is not over, so the count is still the old one; the wait
    // below reaches up to 0.7 and so covers the moment of giving.
    tw().StepSeconds(0.4);
    EXPECT_EQ(Item("Coin")->count, 2);
    EXPECT_TRUE(tw().StepUntil([&] { return Action("Solved")->runs > 0; }, 0.3));
    EXPECT_NEAR(Action("Solved")->lastAt - start, 0.5, 0.05);
    EXPECT_EQ(Item("Coin")->count, 5);
    EXPECT_EQ(Item("Key")->count, 0) << "the item given in exchange is taken";
    EXPECT_FALSE(Shown("Spot/Pic"));
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(Running());
    EXPECT_TRUE(room->itemDialog->isOpen());
    EXPECT_EQ(room->itemDialog->item.get(), Item("Coin"));
    EXPECT_FALSE(Vibrated()) << "picking up plays no clear effect";
    // Gives the new state a frame to reach the store before it is read back.
    tw().Step();
    EXPECT_EQ(Saved("Spot"), StateValue(true));

    room->itemDialog->Close();
    spot()->OnClick();
    tw().StepSeconds(1);
    EXPECT_EQ(Item("Coin")->count, 5);
    EXPECT_EQ(Action("Solved")->runs, 1);
}

TEST_F(GetItem, ARestoredStateShowsOrHidesThePictureAndAWrongOneReadsAsNotTaken) {
    spot()->Restore(StateValue(true));
    EXPECT_FALSE(Shown("Spot/Pic"));
    // A string where a bool is expected: it falls back to false, brings the picture back and logs
    // a line with the object's path.
    spot()->Restore(StateValue("taken"));
    EXPECT_FALSE(spot()->flag);
    EXPECT_TRUE(Shown("Spot/Pic"));
    EXPECT_TRUE(tw().HasLine("saved state is damaged, default false used. [Stage/Room/Views/View1/Spot]"));
}

TEST_F(GetItem, ASpotCutOffMidwayLeavesNothingRunningAndCanStillBePickedUp) {
    spot()->OnClick();
    ASSERT_TRUE(Running());
    // Hiding the view in the middle of the effect has to undo all of it at once: the flag set by
    // the tap, the touch block and the running entry in the cache. A flag left set would lose the
    // item for good.
    tw().Find("Stage/Room/Views/View1")->SetActive(false);
    EXPECT_FALSE(Running());
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(spot()->flag);
    EXPECT_EQ(Item("Coin")->count, 2);

    tw().Find("Stage/Room/Views/View1")->SetActive(true);
    EXPECT_TRUE(Shown("Spot/Pic"));
    spot()->OnClick();
    // Just past the half second. A total of 5 shows that the cut-off attempt added no coins of its
    // own.
    tw().StepSeconds(0.6);
    EXPECT_EQ(Item("Coin")->count, 5);
    // Cut off after the item was given, the spot stays taken.
    tw().Find("Stage/Room/Views/View1")->SetActive(false);
    EXPECT_TRUE(spot()->flag);
}

// A save during the pick-up (one that re-reads every state) records the spot as not taken yet: a run
// that ends there can still pick it up, rather than having lost what it held.
TEST_F(GetItem, ASaveDuringThePickUpRecordsTheSpotBeforeIt) {
    spot()->OnClick();
    // 0.3 seconds lies inside the half-second effect, when the flag is already true in memory but
    // the coins are not yet given.
    tw().StepSeconds(0.3);
    ASSERT_TRUE(Running());
    cache->Save(true);
    EXPECT_EQ(Saved("Spot"), StateValue(false));
    // The spot and the item must be recorded from the same moment. A spot saved as taken beside a
    // count of 2 would lose the coins, and an untaken one beside a count of 5 would give them
    // twice.
    EXPECT_EQ(Saved("Coin", "/Items/")["count"], 2);
    ASSERT_TRUE(RestartAndResume());
    EXPECT_FALSE(spot()->flag);
    // The accessor looks the component up on each call and so finds the one of the new run; a
    // pointer kept from before the restart would belong to the old one.
    spot()->OnClick();
    tw().StepSeconds(0.6);
    EXPECT_EQ(Item("Coin")->count, 5);
}

// A lock wanting the key and the gem, each with its picture in place.
std::string LockYaml(bool _useStay, bool _images) {
    // An entry without useImage has no picture to show, which shortens the block from one second
    // to half a second. KeyIn and GemIn exist in the tree either way.
    std::string images = _images ? R"(, useImage: "Stage/Room/Views/View1/Lock/KeyIn")" : "";
    std::string gemImage = _images ? R"(, useImage: "Stage/Room/Views/View1/Lock/GemIn")" : "";
    // The order of answerItems matters to the tests: the key is entry 0 and the gem entry 1, and
    // the saved "given" list holds these indexes.
    return R"(
                - name: Lock
                  components:
                    - type: EscGimmickUseItem
                      onSolved: "#solved"
                      missAction: "#miss"
                      trueAction: "#again"
                      solvedSE: "Clear"
                      useStay: )" +
           std::string(_useStay ? "true" : "false") + R"(
                      answerItems: [{item: "#key")" +
           images + R"(}, {item: "#gem")" + gemImage + R"(}]
                  children:
                    - {name: KeyIn, components: [{type: Image}]}
                    - {name: GemIn, components: [{type: Image}]}
)";
}

class UseItem : public GimmickRoom {
  protected:
    EscGimmickUseItem* lock() { return At<EscGimmickUseItem>("Lock"); }
    // Gives the selected item and returns how long touches stayed blocked.
    double Give(const std::string& _item) {
        Select(_item);
        lock()->OnClick();
        // No frame passes between the click and this line, so it still reads the time of the
        // click. If the block never ends, the wait gives up after 3 seconds and the time returned
        // fails the caller's check.
        double start = Now();
        tw().StepUntil([&] { return !Blocked(); }, 3);
        return Now() - start;
    }
};

TEST_F(UseItem, TwoWantedItemsSolveItOnlyWhenBothAreGiven) {
    for (bool useStay : {true, false}) {
        SCOPED_TRACE(useStay ? "pictures stay" : "pictures go");
        // Each pass gets a new world, so action counts and items start afresh and the same numbers
        // hold for both settings.
        Build(LockYaml(useStay, true));
        EXPECT_FALSE(Shown("Lock/KeyIn"));

        // With nothing selected and with an unwanted item the lock reacts alike: the miss action
        // runs, twice in all, and no coin is used.
        lock()->OnClick(); // nothing selected
        Select("Coin");    // not wanted
        lock()->OnClick();
        EXPECT_EQ(Action("Miss")->runs, 2);
        EXPECT_EQ(Item("Coin")->count, 2);

        // Two selected (the bar does not allow it): only the first in bar order counts.
        Item("Key")->selected = true;
        Item("Coin")->selected = true;
        lock()->OnClick();
        // The key leaves the bar at the click itself, while the effect is still playing. That is
        // why a save in that time needs the special care tested further down.
        EXPECT_EQ(Item("Key")->count, 0);
        EXPECT_EQ(Item("Coin")->count, 2);
        EXPECT_TRUE(Shown("Lock/KeyIn"));
        EXPECT_TRUE(Blocked());
        // The two steps bracket the one-second block: still on at 0.9 seconds, off at 1.1.
        tw().StepSeconds(0.9);
        EXPECT_TRUE(Blocked());
        tw().StepSeconds(0.2);
        EXPECT_FALSE(Blocked());
        // The picture shows during the effect in both settings; useStay only decides whether it
        // remains afterwards.
        EXPECT_EQ(Shown("Lock/KeyIn"), useStay);
        // One of two items is no solution: no flag, no vibration, no clear sound and no solved
        // action.
        EXPECT_FALSE(lock()->flag);
        EXPECT_FALSE(Vibrated());
        ExpectPlayed("Clear", 0);
        EXPECT_EQ(Action("Solved")->runs, 0);

        // The room gives the gem no count, so the player has to receive it before it can be
        // selected and given.
        Item("Gem")->GetItem();
        EXPECT_NEAR(Give("Gem"), 1.0, 0.05);
        EXPECT_TRUE(lock()->flag);
        EXPECT_TRUE(Vibrated());
        ExpectPlayed("Clear", 1);
        EXPECT_EQ(Action("Solved")->runs, 1);
        EXPECT_EQ(Shown("Lock/KeyIn"), useStay);
        EXPECT_EQ(Shown("Lock/GemIn"), useStay);
        tw().Step();
        EXPECT_EQ(Saved("Lock"), StateValue(true));

        // Solved: a tap runs the true action and uses nothing.
        Item("Coin")->selected = true;
        lock()->OnClick();
        EXPECT_EQ(Action("Again")->runs, 1);
        EXPECT_EQ(Item("Coin")->count, 2);
        EXPECT_FALSE(Blocked());
    }
}

TEST_F(UseItem, WithoutPicturesTouchesAreBlockedHalfASecondAndAGivenItemIsNotWantedTwice) {
    Build(LockYaml(true, false));
    EXPECT_NEAR(Give("Key"), 0.5, 0.05);
    // The player gets the key a second time. Entry 0 is already given, so the lock counts this as
    // a miss and leaves the key in the bar.
    Item("Key")->GetItem();
    Select("Key");
    lock()->OnClick();
    EXPECT_EQ(Action("Miss")->runs, 1) << "the key was given already";
    EXPECT_EQ(Item("Key")->count, 1);
}

TEST_F(UseItem, VibrationNeedsTheRoomAndTheOption) {
    struct Case {
        bool roomAllows, option, vibrates;
    };
    // Either switch alone must keep the device still. Keep the row with both on as the last one,
    // since it leaves the option switched on when the test ends.
    for (auto c : {Case{true, false, false}, Case{false, true, false}, Case{true, true, true}}) {
        Build(LockYaml(true, false));
        room->gimmickVibrate = c.roomAllows;
        OptionData::SetVibrate(c.option);
        Item("Gem")->GetItem();
        Give("Key");
        Give("Gem");
        EXPECT_TRUE(lock()->flag);
        EXPECT_EQ(Vibrated(), c.vibrates) << c.roomAllows << c.option;
    }
}

TEST_F(UseItem, ARestoreSetsTheFlagAndThePictures) {
    Build(LockYaml(true, true));
    // A solved lock is stored as a bare true with no list of given items, so the restore has to
    // bring up both pictures from the flag alone.
    lock()->Restore(StateValue(true));
    EXPECT_TRUE(Shown("Lock/KeyIn"));
    EXPECT_TRUE(Shown("Lock/GemIn"));
    lock()->OnClick();
    EXPECT_EQ(Action("Again")->runs, 1);

    // Every item given but unsolved could take nothing more: read as solved.
    Build(LockYaml(true, true));
    // Both indexes are listed while the flag is false. Taken literally, no entry would be left to
    // accept an item and the lock could never be solved.
    lock()->Restore(*Json::Parse(R"({"flag":false,"given":[0,1]})"));
    EXPECT_TRUE(lock()->flag);
    EXPECT_TRUE(
        tw().HasLine("every item given but not solved, read as solved. [Stage/Room/Views/View1/Lock]"));
}

// A save taken while the last item's effect plays (an explicit one, or one that re-reads every state)
// records the room before the give: a run that ends there resumes with the item in the bar and the lock
// still able to take it.
TEST_F(UseItem, ASaveDuringTheEffectRecordsTheRoomBeforeTheGive) {
    Build(LockYaml(true, true));
    Item("Gem")->GetItem();
    Give("Key");
    // Lets the finished give of the key reach the record first, so that the record before the gem
    // is a lock with entry 0 given and not an untouched one.
    tw().Step();
    Select("Gem");
    lock()->OnClick();
    // Halfway through the one-second effect of an entry with a picture.
    tw().StepSeconds(0.5);
    ASSERT_TRUE(Running());
    for (bool refresh : {false, true}) {
        SCOPED_TRACE(refresh ? "refreshing save" : "plain save");
        cache->Save(refresh);
        // In memory the gem has already left the bar, yet the record still has to count it, and
        // the lock must list only the key.
        EXPECT_EQ(Saved("Gem", "/Items/")["count"], 1);
        EXPECT_EQ(Saved("Lock"), *Json::Parse(R"({"flag":false,"given":[0]})"));
    }
    ASSERT_TRUE(RestartAndResume());
    EXPECT_FALSE(lock()->flag);
    EXPECT_EQ(Item("Gem")->count, 1);
    Give("Gem");
    EXPECT_TRUE(lock()->flag);
    EXPECT_EQ(Action("Solved")->runs, 1);
    tw().Step();
    // Once solved, the record changes form, from an object with the given list to a bare true.
    EXPECT_EQ(Saved("Lock"), StateValue(true));
    EXPECT_EQ(Saved("Gem", "/Items/")["count"], 0);
}

// A slot that fits the coin (not the answer), the key (the answer) and the gem (no pictures).
std::string SlotYaml(const std::string& _extra = "", const std::string& _at = "Stage/Room/Views/View1/Slot") {
    // _extra is pasted in among the component's fields, so it must start with a line break and
    // carry the same indentation. The entries are numbered from 0: coin 0, key 1, gem 2.
    std::string yaml = R"(
                - name: Slot
                  components:
                    - type: EscGimmickToggleItem
                      onSolved: "#solved"
                      emptyImage: "AT/Empty"
                      setSolvedSE: "Put"
                      getSolvedSE: "Take")" +
                       _extra + R"(
                      enableItems:
                        - {item: "#coin", sameImages: ["AT/CoinIn"]}
                        - {item: "#key", answer: true, setSE: "Click", sameImages: ["AT/KeyIn"]}
                        - {item: "#gem", answer: true}
                  children:
                    - {name: Empty, components: [{type: Image}]}
                    - {name: CoinIn, components: [{type: Image}]}
                    - {name: KeyIn, components: [{type: Image}]}
)";
    // Replaces only the two letters and keeps the slash. The loop ends because _at brings in no
    // new "AT/"; a path that contained it, or ended in "AT", would make it run forever.
    for (size_t p; (p = yaml.find("AT/")) != std::string::npos;)
        yaml.replace(p, 2, _at);
    return yaml;
}

class ToggleItem : public GimmickRoom {
  protected:
    EscGimmickToggleItem* slot() { return At<EscGimmickToggleItem>("Slot"); }
    // The same click places the selected item in an empty slot and takes the item out of a filled
    // one. The time returned tells how long touches were blocked.
    double TapSlot() {
        slot()->OnClick();
        double start = Now();
        tw().StepUntil([&] { return !Blocked(); }, 3);
        return Now() - start;
    }
};

TEST_F(ToggleItem, PlacingTheAnswerSolvesItAndTakingItOutUnsolvesIt) {
    Build(SlotYaml());
    EXPECT_TRUE(Shown("Slot/Empty"));
    // SetIndex is the index of the entry lying in the slot, and -1 stands for an empty one.
    EXPECT_EQ(slot()->SetIndex(), -1);

    slot()->OnClick(); // nothing selected: nothing happens
    EXPECT_FALSE(Blocked());

    Select("Key");
    EXPECT_NEAR(TapSlot(), 1.0, 0.05);
    EXPECT_EQ(Item("Key")->count, 0);
    EXPECT_TRUE(Shown("Slot/KeyIn"));
    EXPECT_FALSE(Shown("Slot/Empty"));
    EXPECT_TRUE(slot()->flag);
    EXPECT_EQ(Action("Solved")->runs, 1);
    // TapSlot stops at the first frame without the block, so the action must have run at about
    // that frame.
    EXPECT_NEAR(Action("Solved")->lastAt, Now(), 0.02) << "as the block ends";
    ExpectPlayed("Click", 1); // the entry's own placing sound
    ExpectPlayed("Put", 0);
    EXPECT_FALSE(Vibrated());
    tw().Step();
    // Compares the written text, so the order of the fields and the integer form of setIdx are
    // checked as well.
    EXPECT_EQ(game::Json::Write(Saved("Slot")), R"({"flag":true,"setIdx":1})");

    // Taking out blocks for half a second even though this entry has a picture; only placing it
    // took the full one.
    EXPECT_NEAR(TapSlot(), 0.5, 0.05);
    EXPECT_EQ(Item("Key")->count, 1) << "the item goes back to the player";
    EXPECT_FALSE(slot()->flag);
    EXPECT_TRUE(Shown("Slot/Empty"));
    EXPECT_FALSE(Shown("Slot/KeyIn"));
    EXPECT_EQ(Action("Solved")->runs, 1);
    ExpectPlayed("Take", 1);
    tw().Step();
    EXPECT_EQ(game::Json::Write(Saved("Slot")), R"({"flag":false,"setIdx":-1})");

    // A coin fits but is not the answer.
    Select("Coin");
    // A wrong item that fits is handled like the right one, with the full second, its picture and
    // a coin used (2 to 1). It has no sound of its own, so the slot's general one plays, and the
    // flag stays false.
    EXPECT_NEAR(TapSlot(), 1.0, 0.05);
    EXPECT_EQ(Item("Coin")->count, 1);
    EXPECT_TRUE(Shown("Slot/CoinIn"));
    EXPECT_FALSE(slot()->flag);
    ExpectPlayed("Put", 1);
    // Takes the coin out again, because the next check needs an empty slot.
    TapSlot();

    // An item that does not fit is refused without a word.
    Item("Gem")->selected = false;
    Select("Key");
    // Clearing the item of entry 1 leaves the selected key without an entry that accepts it. The
    // slot then blocks nothing and takes nothing.
    slot()->enableItems[1].item = {};
    slot()->OnClick();
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(Item("Key")->count, 1);
}

// The slot likewise: a save during the placing records it empty with the item in the bar.
TEST_F(ToggleItem, ASaveDuringThePlacingRecordsTheSlotBeforeIt) {
    Build(SlotYaml());
    Select("Key");
    slot()->OnClick();
    tw().StepSeconds(0.5);
    ASSERT_TRUE(Running());
    cache->Save(true);
    EXPECT_EQ(Saved("Slot"), *Json::Parse(R"({"flag":false,"setIdx":-1})"));
    EXPECT_EQ(Saved("Key", "/Items/")["count"], 1);
    ASSERT_TRUE(RestartAndResume());
    EXPECT_EQ(slot()->SetIndex(), -1);
    EXPECT_EQ(Item("Key")->count, 1);
    Select("Key");
    TapSlot();
    EXPECT_TRUE(slot()->flag);
}

TEST_F(ToggleItem, AnEntryWithoutPicturesBlocksHalfASecond) {
    Build(SlotYaml());
    Item("Gem")->GetItem();
    Select("Gem");
    // The gem has no sameImages, hence the shorter block. It is a second entry marked as an
    // answer, and either one alone solves the slot.
    EXPECT_NEAR(TapSlot(), 0.5, 0.05);
    EXPECT_TRUE(slot()->flag);
    EXPECT_EQ(slot()->SetIndex(), 2);
}

TEST_F(ToggleItem, ADefaultItemLiesInTheSlotUntilARestoreReplacesIt) {
    Build(SlotYaml(R"(
                      defaultItem: "#coin")"));
    EXPECT_TRUE(tw().HasLine("default item. [0]"));
    EXPECT_EQ(slot()->SetIndex(), 0);
    EXPECT_TRUE(Shown("Slot/CoinIn"));
    EXPECT_EQ(Item("Coin")->count, 2) << "the default is not taken from the player";

    // The restored index 1 takes the place of the default at index 0, and the pictures have to
    // change with it.
    slot()->Restore(*game::Json::Parse(R"({"flag":true,"setIdx":1})"));
    EXPECT_TRUE(slot()->flag);
    EXPECT_EQ(slot()->SetIndex(), 1);
    EXPECT_TRUE(Shown("Slot/KeyIn"));
    EXPECT_FALSE(Shown("Slot/CoinIn"));
}

// The slot lies under an inactive shelf, so the restore arrives before the slot has started up.
// Activating the shelf must then keep the key from the record and not put the default coin over
// it.
TEST_F(ToggleItem, AStateRestoredBeforeCreationWinsOverTheDefault) {
    Build(R"(
                - name: Shelf
                  active: false
                  children:)" +
          [] {
              std::string s = SlotYaml(R"(
                      defaultItem: "#coin")",
                                       "Stage/Room/Views/View1/Shelf/Slot");
              // Indent the slot one level under the shelf.
              std::string out;
              size_t pos = 0, next;
              // Copies the text line by line with four more spaces. Anything after the last line
              // break would be dropped, which costs nothing here because SlotYaml ends with one.
              while ((next = s.find('\n', pos)) != std::string::npos) {
                  std::string line = s.substr(pos, next - pos);
                  out += (line.empty() ? "" : "    ") + line + "\n";
                  pos = next + 1;
              }
              return out;
          }());
    auto* shelfSlot = At<EscGimmickToggleItem>("Shelf/Slot");
    shelfSlot->Restore(*game::Json::Parse(R"({"flag":true,"setIdx":1})"));
    Obj("Shelf")->SetActive(true);
    EXPECT_EQ(shelfSlot->SetIndex(), 1);
    EXPECT_FALSE(tw().HasLine("default item."));
}

TEST_F(ToggleItem, DamagedStatesLeaveTheSlotEmpty) {
    Build(SlotYaml());
    // Only the first case is a sound record, an empty slot, and must stay silent. The others have
    // an index past the last entry (7 where 2 is the highest), a missing one, one of the wrong
    // type, a number too large for an index, or no object at all.
    struct Case {
        const char* state;
        bool warns;
    };
    // Solved without an answer in the slot is damaged too: the flag reads as unsolved.
    const Case cases[] = {
        {R"({"flag":false,"setIdx":-1})", false},
        {R"({"flag":false,"setIdx":7})", true},
        {R"({"flag":true})", true},
        {R"({"flag":false,"setIdx":null})", true},
        {R"({"flag":false,"setIdx":"0"})", true},
        {R"({"flag":false,"setIdx":[0]})", true},
        {R"({"flag":false,"setIdx":1e30})", true},
        {R"("junk")", true},
        {R"(3)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Puts the coin in first, so that each case has to empty the slot and does not merely find
        // it empty. This state is damaged itself, since the coin is no answer, so its warning is
        // cleared before the case runs.
        slot()->Restore(*game::Json::Parse(R"({"flag":true,"setIdx":0})"));
        tw().ClearLines();
        slot()->Restore(*game::Json::Parse(c.state));
        EXPECT_EQ(slot()->SetIndex(), -1);
        EXPECT_FALSE(slot()->flag);
        EXPECT_TRUE(Shown("Slot/Empty"));
        EXPECT_FALSE(Shown("Slot/CoinIn"));
        EXPECT_EQ(tw().HasLine("saved state is"), c.warns);
    }
}

} // namespace
