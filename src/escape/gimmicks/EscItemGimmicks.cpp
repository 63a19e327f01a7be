#include "escape/gimmicks/EscItemGimmicks.h"

#include <algorithm>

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
    // Until the item is given, a save records the spot as not taken yet.
    StateHold hold({this, getItem.get(), delItem.get()});
    // Set at once, so a second tap during the effect gives nothing more.
    flag = true;
    // Cut off before the item was given, the spot can be picked up again instead of keeping the item
    // from the player.
    engine::Ref<EscGimmickGetItem> self(this);
    StartRoutine(GetRoutine(std::move(hold), Undo([self] {
                                if (auto* s = self.get()) {
                                    s->flag = false;
                                    s->Refresh();
                                }
                            })),
                 "GetItem");
}

engine::Routine EscGimmickGetItem::GetRoutine(StateHold _hold, Undo _undo) {
    GimmickReport report(this);
    report.BlockTouch(true);
    co_await engine::wait::Seconds(0.5);
    _undo.Done();
    if (auto* item = getItem.get()) item->GetItem(itemCount);
    // Only what the player holds can be taken.
    if (auto* item = delItem.get(); item && item->count > 0) item->PutItem();
    Refresh();
    report.BlockTouch(false);
    if (auto* item = getItem.get()) {
        auto* room = EscSystem::instance.get();
        if (auto* dialog = room ? room->itemDialog.get() : nullptr) dialog->Open(item);
    }
    RunOnSolved();
    _hold.Done();
    SaveState();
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
    // A given item stays in place (when the lock keeps its pictures), solved or not.
    for (auto& entry : answerItems)
        ShowIf(entry.useImage, (flag || entry.solved) && useStay);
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
    // Until the effect is through, a save records the lock and the item as they were before the give.
    StateHold hold({this, entry.item.get()});
    entry.solved = true;
    entry.item->PutItem();
    // Cut off before it is recorded, the item goes back to the player and the lock forgets it.
    engine::Ref<EscGimmickUseItem> self(this);
    int index = solvedAnswerItem;
    StartRoutine(UseRoutine(index, std::move(hold), Undo([self, index] {
                                auto* g = self.get();
                                if (!g) return;
                                auto& e = g->answerItems[size_t(index)];
                                e.solved = false;
                                if (auto* item = e.item.get()) item->GetItem(1);
                                g->Refresh();
                            })),
                 "UseItem");
}

engine::Routine EscGimmickUseItem::UseRoutine(int _entry, StateHold _hold, Undo _undo) {
    GimmickReport report(this);
    report.BlockTouch(true);
    if (auto* image = answerItems[size_t(_entry)].useImage.get()) {
        image->SetActive(true);
        co_await engine::wait::Seconds(1.0);
        ShowIf(answerItems[size_t(_entry)].useImage, useStay);
    } else {
        co_await engine::wait::Seconds(0.5);
    }
    _undo.Done();
    report.BlockTouch(false);
    if (std::all_of(answerItems.begin(), answerItems.end(), [](const AnswerItem& _e) { return _e.solved; })) {
        ClearPerform();
        flag = true;
        RunOnSolved();
    }
    _hold.Done();
    SaveState();
}

void EscGimmickUseItem::State(StateVisitor& _s) {
    std::vector<int32_t> given;
    for (size_t j = 0; j < answerItems.size(); ++j)
        if (answerItems[j].solved) given.push_back(int32_t(j));
    const bool bare = _s.Writing() ? flag || given.empty() : !_s.SavedIsMap();
    if (bare) {
        _s.Bool(nullptr, flag, false);
        // An old record knows only the flag: solved means every item was given.
        if (_s.Reading()) given.clear();
    } else {
        _s.Bool("flag", flag, false);
        _s.Indices("given", given, int32_t(answerItems.size()));
    }
    if (!_s.Reading()) return;
    // Every item given but unsolved can only be a save cut into the solve: the lock could take nothing
    // more and never be finished, so it reads as the solve it was becoming.
    if (!flag && !answerItems.empty() && given.size() == answerItems.size()) {
        Debug::LogWarning("saved state is damaged, every item given but not solved, read as solved. [" +
                          (Object() ? Object()->Path() : std::string("EscGimmickUseItem")) + "]");
        flag = true;
    }
    for (size_t j = 0; j < answerItems.size(); ++j)
        answerItems[j].solved = flag || std::find(given.begin(), given.end(), int32_t(j)) != given.end();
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
    // Cut off before the placement is recorded, the item goes back to the player and the slot is empty.
    engine::Ref<EscGimmickToggleItem> self(this);
    int index = solvedEnableItem;
    StartRoutine(PlaceRoutine(index, Undo([self, index] {
                                  auto* g = self.get();
                                  if (!g || g->setItem != index) return;
                                  auto& e = g->enableItems[size_t(index)];
                                  e.isSet = false;
                                  g->setItem = -1;
                                  if (auto* item = e.item.get()) item->GetItem(1);
                                  g->Refresh();
                              })),
                 "Place");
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

engine::Routine EscGimmickToggleItem::PlaceRoutine(int _entry, Undo _undo) {
    GimmickReport report(this);
    report.BlockTouch(true);
    auto& entry = enableItems[size_t(_entry)];
    // Until the effect is through, a save records the slot and the item as they were before the placing.
    StateHold hold({this, entry.item.get()});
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
    _undo.Done();
    report.BlockTouch(false);
    if (enableItems[size_t(_entry)].answer) {
        flag = true;
        RunOnSolved();
    }
    hold.Done();
    SaveState();
}

void EscGimmickToggleItem::State(StateVisitor& _s) {
    int32_t setIdx = setItem;
    _s.Bool("flag", flag, false);
    // A damaged index leaves the slot empty: reading it as holding an entry would hand the player an
    // item that was never placed.
    _s.Int("setIdx", setIdx, -1, -1, int32_t(enableItems.size()) - 1);
    if (!_s.Reading()) return;
    Initialize(false, setIdx);
    // Solved only while an answer lies in the slot.
    if (flag && (setItem < 0 || !enableItems[size_t(setItem)].answer)) {
        Debug::LogWarning("saved state is damaged, solved without its answer in the slot. [" +
                          Object()->Path() + "]");
        flag = false;
    }
}

} // namespace game
