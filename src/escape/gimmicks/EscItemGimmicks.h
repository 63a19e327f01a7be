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
        _v("getItem", getItem);
        _v("delItem", delItem);
        _v("itemImage", itemImage);
        _v("itemCount", itemCount, engine::FieldHint::AtLeast(1));
    }

  private:
    engine::Routine GetRoutine(StateHold _hold, Undo _undo);
};

class EscGimmickUseItem : public EscGimmick {
  public:
    static constexpr const char* Description = "A lock that takes the selected item when it is one it wants; "
                                               "solved once every wanted item is given.";
    struct AnswerItem {
        engine::Ref<EscItem> item;
        engine::Ref<engine::SceneObject> useImage;
        bool solved = false;
        void Fields(engine::FieldVisitor& _v) {
            _v("item", item);
            _v("useImage", useImage);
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
        _v("trueAction", trueAction);
        _v("missAction", missAction);
        _v("useStay", useStay);
        _v("answerItems", answerItems);
    }

  private:
    // Index into answerItems of the entry being given, -1 for none.
    int solvedAnswerItem = -1;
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
            _v("answer", answer);
            _v("item", item);
            _v("getSE", getSE, engine::FieldHint::Names("sound"));
            _v("setSE", setSE, engine::FieldHint::Names("sound"));
            _v("sameImages", sameImages);
        }
    };

    engine::Ref<EscItem> defaultItem;
    engine::Ref<engine::SceneObject> emptyImage;
    std::string getSolvedSE;
    std::string setSolvedSE;
    std::vector<EnableItem> enableItems;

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
        _v("defaultItem", defaultItem);
        _v("emptyImage", emptyImage);
        _v("getSolvedSE", getSolvedSE, engine::FieldHint::Names("sound"));
        _v("setSolvedSE", setSolvedSE, engine::FieldHint::Names("sound"));
        _v("enableItems", enableItems);
    }

  private:
    int setItem = -1;
    int solvedEnableItem = -1;
    bool initialized = false;
    engine::Routine TakeOutRoutine(int _entry);
    engine::Routine PlaceRoutine(int _entry, Undo _undo);
};

} // namespace game
