#include "escape/gimmicks/EscItemGimmicks.h"

#include <algorithm>

#include "data/MiniAccessor.h"
#include "escape/EscSystem.h"
#include "escape/actions/ActionReport.h"
#include "escape/gimmicks/GimmickReport.h"
#include "frame/Debug.h"

namespace game {

// ---- get-item spot

void EscGimmickGetItem::OnCreate() {
    WireTap(this, &EscGimmickGetItem::OnClick);
    Refresh();
}

void EscGimmickGetItem::Refresh() {
    ShowIf(itemImage, !flag);
}

void EscGimmickGetItem::OnClick() {
    if (flag) return;
    // Set at once, so a second tap during the effect gives nothing more.
    flag = true;
    StartRoutine(GetRoutine(), "GetItem");
}

namespace {
// Takes a pick-up back when its effect is cut off before the item was given, so the spot can be
// tapped again instead of keeping the item from the player.
class PickUpUndo {
  public:
    explicit PickUpUndo(EscGimmickGetItem* _spot) : spot_(_spot) {}
    ~PickUpUndo() {
        if (auto* s = spot_.get()) {
            s->flag = false;
            s->Refresh();
        }
    }
    void Done() { spot_ = {}; }

  private:
    engine::Ref<EscGimmickGetItem> spot_;
};
} // namespace

engine::Routine EscGimmickGetItem::GetRoutine() {
    GimmickReport report(this);
    PickUpUndo undo(this);
    report.BlockTouch(true);
    co_await engine::wait::Seconds(0.5);
    undo.Done();
    if (auto* item = getItem.get()) item->GetItem(itemCount);
    if (auto* item = delItem.get()) item->PutItem();
    Refresh();
    report.BlockTouch(false);
    if (auto* item = getItem.get()) {
        auto* room = EscSystem::instance.get();
        if (auto* dialog = room ? room->itemDialog.get() : nullptr) dialog->Open(item);
    }
    RunOnSolved();
    SaveState();
}

void EscGimmickGetItem::SetState(const StateValue& _obj) {
    EscGimmick::SetState(_obj);
    Refresh();
}

// ---- use-item lock

void EscGimmickUseItem::OnCreate() {
    WireTap(this, &EscGimmickUseItem::OnClick);
    Initialize();
}

void EscGimmickUseItem::Initialize() {
    for (auto& entry : answerItems)
        entry.solved = false;
    Refresh();
}

void EscGimmickUseItem::Refresh() {
    for (auto& entry : answerItems)
        ShowIf(entry.useImage, flag && useStay);
}

void EscGimmickUseItem::OnClick() {
    if (Solving()) return;
    if (flag) {
        Run(trueAction);
        return;
    }
    solvedAnswerItem = -1;
    if (auto* selected = SelectedItem()) {
        auto it = std::find_if(answerItems.begin(), answerItems.end(),
                               [&](const AnswerItem& _e) { return !_e.solved && _e.item.get() == selected; });
        if (it != answerItems.end()) solvedAnswerItem = int(it - answerItems.begin());
    }
    if (solvedAnswerItem < 0) {
        Run(missAction);
        return;
    }
    auto& entry = answerItems[size_t(solvedAnswerItem)];
    entry.solved = true;
    entry.item->PutItem();
    StartRoutine(UseRoutine(solvedAnswerItem), "UseItem");
}

engine::Routine EscGimmickUseItem::UseRoutine(int _entry) {
    GimmickReport report(this);
    report.BlockTouch(true);
    if (auto* image = answerItems[size_t(_entry)].useImage.get()) {
        image->SetActive(true);
        co_await engine::wait::Seconds(1.0);
        ShowIf(answerItems[size_t(_entry)].useImage, useStay);
    } else {
        co_await engine::wait::Seconds(0.5);
    }
    report.BlockTouch(false);
    if (std::all_of(answerItems.begin(), answerItems.end(), [](const AnswerItem& _e) { return _e.solved; })) {
        ClearPerform();
        flag = true;
        RunOnSolved();
    }
    SaveState();
}

void EscGimmickUseItem::SetState(const StateValue& _obj) {
    EscGimmick::SetState(_obj);
    Refresh();
}

// ---- toggle slot

void EscGimmickToggleItem::OnCreate() {
    WireTap(this, &EscGimmickToggleItem::OnClick);
    Initialize(true, -1);
    Refresh();
}

void EscGimmickToggleItem::Initialize(bool _awake, int _setIdx) {
    // A state restored before creation wins over the slot's default.
    if (_awake && initialized) return;
    if (_awake && defaultItem) {
        auto it = std::find_if(enableItems.begin(), enableItems.end(),
                               [&](const EnableItem& _e) { return _e.item == defaultItem; });
        if (it != enableItems.end()) {
            _setIdx = int(it - enableItems.begin());
            Debug::LogWarning("default item. [" + std::to_string(_setIdx) + "]");
        }
    }
    setItem = -1;
    for (size_t j = 0; j < enableItems.size(); ++j) {
        enableItems[j].isSet = int(j) == _setIdx;
        if (enableItems[j].isSet) setItem = int(j);
    }
    initialized = true;
}

void EscGimmickToggleItem::Refresh() {
    for (auto& entry : enableItems)
        for (auto& image : entry.sameImages)
            ShowIf(image, entry.isSet);
    ShowIf(emptyImage, setItem < 0);
}

void EscGimmickToggleItem::OnClick() {
    if (Solving()) return;
    if (setItem >= 0) {
        StartRoutine(TakeOutRoutine(setItem), "TakeOut");
        return;
    }
    solvedEnableItem = -1;
    auto* selected = SelectedItem();
    if (!selected) return;
    auto it = std::find_if(enableItems.begin(), enableItems.end(),
                           [&](const EnableItem& _e) { return _e.item.get() == selected; });
    if (it == enableItems.end()) return;
    solvedEnableItem = int(it - enableItems.begin());
    StartRoutine(PlaceRoutine(solvedEnableItem), "Place");
}

engine::Routine EscGimmickToggleItem::TakeOutRoutine(int _entry) {
    GimmickReport report(this);
    report.BlockTouch(true);
    co_await engine::wait::Seconds(0.5);
    auto& entry = enableItems[size_t(_entry)];
    if (auto* item = entry.item.get()) item->GetItem(1);
    entry.isSet = false;
    // Out of the slot, whatever it held, the slot is unsolved.
    flag = false;
    PlaySound(entry.getSE.empty() ? getSolvedSE : entry.getSE);
    setItem = -1;
    Refresh();
    report.BlockTouch(false);
    SaveState();
}

engine::Routine EscGimmickToggleItem::PlaceRoutine(int _entry) {
    GimmickReport report(this);
    report.BlockTouch(true);
    auto& entry = enableItems[size_t(_entry)];
    entry.isSet = true;
    entry.item->PutItem();
    setItem = _entry;
    PlaySound(entry.setSE.empty() ? setSolvedSE : entry.setSE);
    if (entry.ExistImage()) {
        Refresh();
        co_await engine::wait::Seconds(1.0);
    } else {
        co_await engine::wait::Seconds(0.5);
    }
    report.BlockTouch(false);
    if (enableItems[size_t(_entry)].answer) {
        flag = true;
        RunOnSolved();
    }
    SaveState();
}

StateValue EscGimmickToggleItem::GetState() {
    int setIdx = -1;
    for (size_t j = 0; j < enableItems.size(); ++j)
        if (enableItems[j].isSet) {
            setIdx = int(j);
            break;
        }
    StateValue state = StateValue::object();
    state["flag"] = flag;
    state["setIdx"] = setIdx;
    return state;
}

void EscGimmickToggleItem::SetState(const StateValue& _obj) {
    // A damaged state leaves the slot empty: reading it as holding its first entry would hand the
    // player an item that was never placed.
    StateValue map = _obj.is_object() ? _obj : StateValue::object();
    if (!_obj.is_object() || !map.contains("setIdx"))
        Debug::LogWarning("toggle item state without setIdx [" + Object()->Path() + "]");
    flag = MiniAccessor::GetValue<bool>(map, "flag", false);
    Initialize(false, MiniAccessor::GetValue<int>(map, "setIdx", -1));
    Refresh();
}

} // namespace game
