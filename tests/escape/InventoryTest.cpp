/*
 * Plays through the item bar of an escape room: counts, selection, the close-up dialog, and saving
 * and restoring. The fixture loads one YAML stage, binds the cache to the room and keeps plain
 * pointers to the three bar items and the dialog. Tests change items through taps or direct calls,
 * then compare the item fields with what the player sees: slot visibility, tint, label and
 * pictures. The same changes flow into the save cache, whose whole content is compared as JSON.
 * Those pointers belong to the current world, so Bind must follow each start or restart.
 */
#include <gtest/gtest.h>

#include "data/Json.h"
#include "data/SaveWorld.h"
#include "escape/EscItem.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "escape/actions/EscActionItemDialog.h"

using game::EscItem;
using game::EscItemDialog;
using game::Json;

namespace {

// A bar of three items (a single key, a counted coin, a stone not held yet) and their close-up dialog.
const char* kRoom = R"(
- name: Stage
  components: [{type: Canvas}, {type: CanvasScaler}]
  children:
    - name: Room
      rect: {stretch: true}
      components:
        - {type: EscSystem, id: room, escapeID: "inv", itemDialog: "#dialog", notInitialize: NOT_INIT}
      children:
        - name: Items
          rect: {stretch: true}
          children:
            - name: Key
              rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [100, 100], sizeDelta: [100, 100]}
              components:
                - {type: Image}
                - {type: EscItem, id: key, count: 1, itemPic: "#keyPic"}
            - name: Coin
              rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [300, 100], sizeDelta: [100, 100]}
              components:
                - {type: Image}
                - {type: EscItem, id: coin, count: 2, itemPic: "#coinPic", text: "#coinCount"}
              children:
                - {name: Count, rect: {stretch: true}, components: [{type: Text, id: coinCount}]}
            - name: Stone
              rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [500, 100], sizeDelta: [100, 100]}
              components:
                - {type: Image}
                - {type: EscItem, id: stone}
        # A slot first created after the room has started (its part of the bar was hidden).
        - name: Later
          active: false
          children:
            - {name: Gem, components: [{type: Image}, {type: EscItem, id: gem}]}
        - name: Actions
          children:
            - {name: OpenCoin, components: [{type: EscActionItemDialog, id: openCoin, open: true, openItem: "#coin"}]}
            - {name: CloseIt, components: [{type: EscActionItemDialog, id: closeIt, open: false}]}
    - name: ItemDialog
      rect: {stretch: true}
      components:
        - {type: EscItemDialog, id: dialog, panel: "Stage/ItemDialog/Panel", bezel: "#bezel", closeButton: "#close", picsRoot: "Stage/ItemDialog/Panel/Pics"}
      children:
        - name: Bezel
          rect: {stretch: true}
          components: [{type: Image, id: bezel, color: [0, 0, 0, 0.5]}]
        - name: Panel
          rect: {stretch: true}
          children:
            - name: Pics
              rect: {stretch: true}
              children:
                - {name: KeyPic, rect: {stretch: true}, components: [{type: RawImage, id: keyPic}]}
                - {name: CoinPic, active: false, rect: {stretch: true}, components: [{type: RawImage, id: coinPic}]}
            - name: Close
              rect: {anchorMin: [1, 1], anchorMax: [1, 1], anchoredPosition: [-100, -100], sizeDelta: [120, 120]}
              components:
                - {type: Image}
                - type: Button
                  id: close
                  onClick: [{target: "#dialog", method: Close}]
- name: Cache
  components: [{type: EscSaveCache}]
)";

// The scene holds the eight-character placeholder NOT_INIT once, and it is swapped for a YAML
// bool. If the placeholder were renamed, find would return npos and replace would throw.
std::string RoomYaml(bool _notInitialize) {
    std::string yaml = kRoom;
    yaml.replace(yaml.find("NOT_INIT"), 8, _notInitialize ? "true" : "false");
    return yaml;
}

class Inventory : public ::testing::Test {
  protected:
    void SetUp() override { Start(true); }
    // Also called by a test after SetUp has already started a world. The assignment destroys the
    // earlier world before Bind runs, so the pointers are taken from the new one.
    void Start(bool _notInitialize) {
        world = std::make_unique<test::SaveWorld>(RoomYaml(_notInitialize));
        Bind();
    }
    // Fetches the singletons and items again and initializes the cache, which has to happen before
    // Load. A fatal failure here during SetUp keeps the test body from running.
    void Bind() {
        room = game::EscSystem::instance.get();
        ASSERT_NE(room, nullptr);
        cache = game::EscSaveCache::instance.get();
        ASSERT_NE(cache, nullptr);
        cache->Initialize("inv", room);
        key = Item("Key");
        coin = Item("Coin");
        stone = Item("Stone");
        dialog = (*world)->Get<EscItemDialog>("Stage/ItemDialog");
    }
    EscItem* Item(const std::string& _name) { return (*world)->Get<EscItem>("Stage/Room/Items/" + _name); }
    bool Tap(const std::string& _name) { return (*world)->Tap("Stage/Room/Items/" + _name); }
    bool Shown(EscItem* _item) { return _item->Object()->ActiveSelf(); }
    // The image colour carries the selection: kWhite when selected, kGrey when not.
    engine::Color Tint(EscItem* _item) { return _item->GetComponent<engine::ui::Image>()->color; }
    std::string Label() { return (*world)->Get<engine::ui::Text>("Stage/Room/Items/Coin/Count")->text; }
    // Looks at the picture's own active flag, so it still gives an answer after the dialog has
    // closed.
    bool PicShown(const char* _name) {
        return (*world)->Find(std::string("Stage/ItemDialog/Panel/Pics/") + _name)->ActiveSelf();
    }
    // Writes the whole cache as one string, so comparisons also fix the order of the entries and
    // the order of the members in each.
    std::string Record() { return Json::Write(cache->dicCache); }

    std::unique_ptr<test::SaveWorld> world;
    game::EscSystem* room = nullptr;
    game::EscSaveCache* cache = nullptr;
    EscItem *key = nullptr, *coin = nullptr, *stone = nullptr;
    EscItemDialog* dialog = nullptr;
};

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

} // namespace

TEST_F(Inventory, TheRoomCollectsItsItemsAndShowsOnlyThoseHeld) {
    // Four, not three: the gem below the inactive Later object is collected as well. The bar items
    // come in the order of the scene.
    ASSERT_EQ(room->items.size(), 4u);
    EXPECT_EQ(room->items[0].get(), key);
    EXPECT_EQ(room->items[2].get(), stone);
    EXPECT_TRUE(Shown(key));
    EXPECT_TRUE(Shown(coin));
    EXPECT_FALSE(Shown(stone));
    EXPECT_EQ(Label(), "2");
    EXPECT_EQ(Tint(coin), kGrey);
    // The dialog starts closed with every picture hidden.
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_FALSE((*world)->Find("Stage/ItemDialog/Bezel")->ActiveSelf());
    // KeyPic is authored visible and CoinPic hidden, so this is the picture that shows the dialog
    // hides them at the start.
    EXPECT_FALSE(PicShown("KeyPic"));
    EXPECT_EQ(dialog->itemPics.size(), 2u);
}

TEST_F(Inventory, WithoutKeepingAuthoredCountsEveryItemStartsEmpty) {
    // Replaces the world from SetUp, in which authored counts are kept. Here the key's 1 and the
    // coin's 2 have to drop to 0.
    Start(false);
    for (auto* item : {key, coin, stone}) {
        EXPECT_EQ(item->count, 0);
        EXPECT_FALSE(Shown(item));
    }
    // Given before its slot was ever created, an item keeps what it got.
    auto* gem = (*world)->Get<EscItem>("Stage/Room/Later/Gem");
    // The gem's parent is still inactive, so this raises the count before the slot is created.
    // Activating the parent afterwards must not reset it to 0.
    gem->GetItem();
    (*world)->Find("Stage/Room/Later")->SetActive(true);
    EXPECT_EQ(gem->count, 1);
    EXPECT_TRUE(gem->Object()->ActiveInHierarchy());
}

TEST_F(Inventory, GettingAndPuttingCountLabelledItemsAndSetSingleOnes) {
    struct Case {
        const char* name;
        int start;
        int get;
        int afterGet;
        int afterPut;
    };
    // The coin has a count label, so 2 + 3 gives 5 and putting one down leaves 4. The key has
    // none, so getting 3 leaves it at 1 and putting it down gives 0.
    const Case cases[] = {
        {"Coin", 2, 3, 5, 4}, // labelled: adds and takes one
        {"Key", 1, 3, 1, 0},  // single: always one, then none
        {"Stone", 0, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* item = Item(c.name);
        EXPECT_EQ(item->count, c.start);
        // Set by hand so that the check after GetItem proves the call clears a selection.
        item->selected = true;
        item->GetItem(c.get);
        EXPECT_EQ(item->count, c.afterGet);
        EXPECT_FALSE(item->selected);
        EXPECT_TRUE(Shown(item));
        item->PutItem();
        EXPECT_EQ(item->count, c.afterPut);
        // Visibility follows the count: the coin stays shown at 4, while the key and the stone
        // disappear at 0.
        EXPECT_EQ(Shown(item), c.afterPut > 0);
    }
    EXPECT_EQ(Label(), "4");
}

TEST_F(Inventory, ALabelledItemPutDownToNoneHidesAndComesBackUnselected) {
    // Two calls take the coin from 2 to 0, one at a time. The label is kept up to date even though
    // the slot is hidden by then.
    coin->PutItem();
    coin->PutItem();
    EXPECT_FALSE(Shown(coin));
    EXPECT_EQ(Label(), "0");
    coin->GetItem();
    EXPECT_TRUE(Shown(coin));
    EXPECT_EQ(Label(), "1");
    EXPECT_EQ(Tint(coin), kGrey);
}

TEST_F(Inventory, TapsSelectOneItemAndASecondTapOpensItsCloseUp) {
    ASSERT_TRUE(Tap("Key"));
    EXPECT_TRUE(key->selected);
    EXPECT_EQ(Tint(key), kWhite);
    // Selecting the coin drops the key's selection, so the bar holds one selected item at a time.
    ASSERT_TRUE(Tap("Coin"));
    EXPECT_TRUE(coin->selected);
    EXPECT_FALSE(key->selected);
    EXPECT_EQ(Tint(key), kGrey);
    EXPECT_FALSE(dialog->isOpen());

    // The coin is already selected, so this tap opens its close-up and uses up the selection.
    ASSERT_TRUE(Tap("Coin"));
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->item.get(), coin);
    EXPECT_FALSE(coin->selected);
    EXPECT_FALSE(key->selected);
    EXPECT_TRUE(PicShown("CoinPic"));
    EXPECT_FALSE(PicShown("KeyPic"));

    ASSERT_TRUE((*world)->Tap("Stage/ItemDialog/Panel/Close"));
    EXPECT_FALSE(dialog->isOpen());
    // Closing forgets the item, so a closed dialog does not keep pointing at a slot.
    EXPECT_EQ(dialog->item.get(), nullptr);
    // Pictures keep their last visibility until the next opening.
    EXPECT_TRUE(PicShown("CoinPic"));
}

TEST_F(Inventory, AnItemWhosePictureIsNotInTheDialogOpensItEmpty) {
    // The stone is authored without itemPic. Opening it hides the pictures and shows nothing in
    // their place.
    dialog->Open(stone);
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_FALSE(PicShown("KeyPic"));
    EXPECT_FALSE(PicShown("CoinPic"));
}

TEST_F(Inventory, HideCloseModeRefusesItemTaps) {
    dialog->Open(key);
    dialog->HideCloseButton(true);
    EXPECT_TRUE(dialog->IsHideCloseMode());
    // Called directly instead of tapping, so the check does not depend on what the open dialog
    // covers.
    coin->OnClick();
    EXPECT_FALSE(coin->selected);
    EXPECT_TRUE(world->tw().HasLine("Item dialog HideCloseMode"));

    dialog->HideCloseButton(false);
    EXPECT_FALSE(dialog->IsHideCloseMode());
    dialog->Close();
    // The mode needs an open dialog, so asking for it after Close has no effect.
    dialog->HideCloseButton(true);
    EXPECT_FALSE(dialog->IsHideCloseMode()) << "a closed dialog is never in hide-close mode";
}

TEST_F(Inventory, TheDialogActionOpensAndClosesOnlyWhenThatChangesSomething) {
    auto* openCoin = (*world)->Get<game::EscActionItemDialog>("Stage/Room/Actions/OpenCoin");
    auto* closeIt = (*world)->Get<game::EscActionItemDialog>("Stage/Room/Actions/CloseIt");
    // The dialog is already closed, so the action changes nothing.
    closeIt->Execute();
    EXPECT_FALSE(dialog->isOpen());
    openCoin->Execute();
    EXPECT_EQ(dialog->item.get(), coin);
    // Already open: the shown item stays.
    dialog->Open(key);
    openCoin->Execute();
    EXPECT_EQ(dialog->item.get(), key);
    closeIt->Execute();
    EXPECT_FALSE(dialog->isOpen());
    // Neither the runs that did something nor those that did not leave an action listed as
    // running, which would hold back saves.
    EXPECT_TRUE(cache->listAction.empty());
}

TEST_F(Inventory, CountsAndSelectionAreSavedAndRestoredThroughTheCache) {
    // The cache has an entry for each collected item before anything is changed, including the gem
    // whose slot is still inactive.
    EXPECT_EQ(Record(), R"({"/Items/Key/Key":{"count":1,"selected":false},)"
                        R"("/Items/Coin/Coin":{"count":2,"selected":false},)"
                        R"("/Items/Stone/Stone":{"count":0,"selected":false},)"
                        R"("/Later/Gem/Gem":{"count":0,"selected":false}})");
    // The coin goes from 2 to 4, the stone from 0 to 1 and the key from 1 to 0. Each change
    // reaches the cache at once, while writing the save waits for the next step.
    coin->GetItem(2);
    stone->GetItem();
    key->PutItem();
    EXPECT_EQ(Record(), R"({"/Items/Key/Key":{"count":0,"selected":false},)"
                        R"("/Items/Coin/Coin":{"count":4,"selected":false},)"
                        R"("/Items/Stone/Stone":{"count":1,"selected":false},)"
                        R"("/Later/Gem/Gem":{"count":0,"selected":false}})");
    EXPECT_TRUE(cache->saveFlag);
    (*world)->Step();
    EXPECT_FALSE(cache->saveFlag) << "written on the next free frame";

    // The earlier item pointers are of no use after the restart, so Bind comes before Load. The
    // scene authors the key with 1, so reading 0 afterwards proves that the saved count wins.
    world->Restart();
    Bind();
    ASSERT_TRUE(cache->Load());
    EXPECT_EQ(key->count, 0);
    EXPECT_FALSE(Shown(key));
    EXPECT_EQ(coin->count, 4);
    EXPECT_EQ(Label(), "4");
    EXPECT_EQ(stone->count, 1);
    EXPECT_TRUE(Shown(stone));
}

TEST_F(Inventory, RestoredStatesShowTheirSlotAndBadOnesEmptyIt) {
    // A restore also has to bring back visibility and tint, since the stone starts hidden and
    // grey.
    stone->Restore(Json::Parse(R"({"count":2,"selected":true})").value());
    EXPECT_TRUE(Shown(stone));
    EXPECT_TRUE(stone->selected);
    EXPECT_EQ(Tint(stone), kWhite);

    // A missing member reads as its default; a state that is not an object empties the slot.
    coin->Restore(Json::Parse(R"({"count":7})").value());
    EXPECT_EQ(Label(), "7");
    EXPECT_FALSE(coin->selected);
    // This is valid JSON but an array, so no member can be read: the count falls from 7 to 0, the
    // slot hides, and the log line quotes the state.
    coin->Restore(Json::Parse(R"([3, true])").value());
    EXPECT_EQ(coin->count, 0);
    EXPECT_FALSE(Shown(coin));
    EXPECT_TRUE(
        world->tw().HasLine("saved state is not a map, defaults used. [Stage/Room/Items/Coin] [3,true]"));
}
