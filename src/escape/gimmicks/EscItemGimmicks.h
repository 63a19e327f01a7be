/*
 * Declares three gimmicks worked with items: a spot that gives one, a lock that takes the items it
 * wants and a slot that holds one and gives it back. A tap goes to OnClick, which can start a
 * routine that blocks touches, waits a moment, completes the change and then saves. Where a change
 * is made before the wait, an Undo reverses it if the routine is cut off, and a StateHold keeps
 * saves on the earlier state until the effect is through. Refresh brings the pictures in line with
 * the state, also on creation, enabling and restoring.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "escape/EscItem.h"
#include "escape/actions/ActionReport.h"
#include "escape/gimmicks/EscGimmick.h"

namespace game {

class EscGimmickGetItem : public EscGimmick {
  public:
    static constexpr const char* Description =
        "A spot where an item lies: a tap gives it once and opens its close-up.";
    engine::Ref<EscItem> getItem;
    engine::Ref<EscItem> delItem;
    engine::Ref<engine::SceneObject> itemImage;
    int32_t itemCount = 1;

    void Initialize() { Refresh(); }
    void Refresh();
    void OnClick();
    void OnStateRestored() override { Refresh(); }

    void OnCreate() override;
    void OnEnable() override { Refresh(); }
    void Fields(engine::FieldVisitor& _v) override {
        EscGimmick::Fields(_v);
        _v("getItem", getItem, engine::FieldHint{}.Note("the item a tap here gives"));
        _v("delItem", delItem, engine::FieldHint{}.Note("an item taken away at the same moment (one of it)"));
        _v("itemImage", itemImage,
           engine::FieldHint{}.Note("the item's picture lying here, shown until it is taken"));
        _v("itemCount", itemCount, engine::FieldHint::AtLeast(1).Note("how many of getItem are given"));
    }

  private:
    // The undo is disarmed just before the item is given, since reopening the spot after that
    // would let the same item be taken twice. The hold lasts until onSolved has run, so the spot
    // and both items change together in the save.
    engine::Routine GetRoutine(StateHold _hold, Undo _undo);
};

class EscGimmickUseItem : public EscGimmick {
  public:
    static constexpr const char* Description = "A lock that takes the selected item when it is one it wants; "
                                               "solved once every wanted item is given.";
    struct AnswerItem {
        engine::Ref<EscItem> item;
        engine::Ref<engine::SceneObject> useImage;
        // Entries already solved are passed over by OnClick, so an item listed twice is wanted
        // twice: the first give fills the first entry, the next one the second.
        bool solved = false;
        void Fields(engine::FieldVisitor& _v) {
            _v("item", item, engine::FieldHint{}.Note("the wanted item"));
            _v("useImage", useImage, engine::FieldHint{}.Note("its picture in place once given"));
        }
    };

    engine::Ref<EscAction> trueAction;
    engine::Ref<EscAction> missAction;
    bool useStay = true;
    std::vector<AnswerItem> answerItems;

    void Initialize();
    void Refresh();
    void OnClick();
    // A bare boolean while none of its items was given and once solved; {"flag": false, "given":
    // [indices into answerItems]} in between, so a lock half fed keeps what it was given.
    void State(StateVisitor& _s) override;
    void OnStateRestored() override { Refresh(); }

    void OnCreate() override;
    void OnEnable() override { Refresh(); }
    void Fields(engine::FieldVisitor& _v) override {
        EscGimmick::Fields(_v);
        _v("trueAction", trueAction, engine::FieldHint{}.Note("run on a tap once solved"));
        _v("missAction", missAction,
           engine::FieldHint{}.Note(
               "run on a tap while unsolved when the selected item is not wanted (or none is selected)"));
        _v("useStay", useStay,
           engine::FieldHint{}.Note(
               "the pictures of the given items stay shown once solved (false: each shows for a second)"));
        _v("answerItems", answerItems,
           engine::FieldHint{}.Note("the items wanted, each given by selecting it and tapping here"));
    }

  private:
    // Index into answerItems of the entry being given, -1 for none.
    int solvedAnswerItem = -1;
    // With three wanted items, the first two gives end in a save alone; the third finds every
    // entry solved, so it also plays the solved effect, sets flag and runs onSolved.
    engine::Routine UseRoutine(int _entry, StateHold _hold, Undo _undo);
};

// Solved while an answer item is in it.
class EscGimmickToggleItem : public EscGimmick {
  public:
    static constexpr const char* Description =
        "A slot that holds one of several items, placed from the bar and taken back by taps.";
    struct EnableItem {
        bool answer = false;
        engine::Ref<EscItem> item;
        std::string getSE;
        std::string setSE;
        std::vector<engine::Ref<engine::SceneObject>> sameImages;
        bool isSet = false;
        bool ExistImage() const { return !sameImages.empty(); }
        void Fields(engine::FieldVisitor& _v) {
            _v("answer", answer, engine::FieldHint{}.Note("putting this item in solves the slot"));
            _v("item", item, engine::FieldHint{}.Note("the item that fits"));
            _v("getSE", getSE, engine::FieldHint::Names("sound").Note("sound when this item is taken out"));
            _v("setSE", setSE, engine::FieldHint::Names("sound").Note("sound when this item is put in"));
            _v("sameImages", sameImages, engine::FieldHint{}.Note("shown while this item is in the slot"));
        }
    };

    engine::Ref<EscItem> defaultItem;
    engine::Ref<engine::SceneObject> emptyImage;
    std::string getSolvedSE;
    std::string setSolvedSE;
    std::vector<EnableItem> enableItems;

    // On creation _awake is true and the index comes from defaultItem, unless State has already
    // set the slot up. State passes false and the saved index: 1 marks the second entry alone, -1
    // leaves the slot empty.
    void Initialize(bool _awake, int _setIdx = -1);
    void Refresh();
    void OnClick();
    void State(StateVisitor& _s) override;
    void OnStateRestored() override { Refresh(); }
    // Index of the entry in the slot, -1 when empty.
    int SetIndex() const { return setItem; }

    void OnCreate() override;
    void OnEnable() override { Refresh(); }
    void Fields(engine::FieldVisitor& _v) override {
        EscGimmick::Fields(_v);
        _v("defaultItem", defaultItem,
           engine::FieldHint{}.Note("the item in the slot when a new play starts"));
        _v("emptyImage", emptyImage, engine::FieldHint{}.Note("shown while the slot is empty"));
        _v("getSolvedSE", getSolvedSE,
           engine::FieldHint::Names("sound").Note(
               "sound when an item is taken out, unless the entry names its own"));
        _v("setSolvedSE", setSolvedSE,
           engine::FieldHint::Names("sound").Note(
               "sound when an item is put in, unless the entry names its own"));
        _v("enableItems", enableItems,
           engine::FieldHint{}.Note("the items that fit the slot, each with its picture and answer flag"));
    }

  private:
    // Goes with isSet: the entry at this index is the one marked, and -1 means none is. Refresh
    // reads isSet for the entries' pictures and setItem for emptyImage, so the two have to change
    // together.
    int setItem = -1;
    int solvedEnableItem = -1;
    bool initialized = false;
    // Nothing in the slot changes before the wait is over, so a run cut off there leaves it as it
    // was and needs no Undo.
    engine::Routine TakeOutRoutine(int _entry);
    // Places the item before the wait, which is why it needs the Undo. Taking an item out clears
    // flag, so an answer put back in runs onSolved again.
    engine::Routine PlaceRoutine(int _entry, Undo _undo);
};

} // namespace game
