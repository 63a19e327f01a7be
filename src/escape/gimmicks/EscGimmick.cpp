/*
 * Holds what the puzzle gimmicks share: the solve effect, the sound and vibration that go with it,
 * the condition on the shown view and the lookup of the selected item. StartSolveEffect starts
 * SolveEffect as a routine, which sets flag at once, blocks touches for the wait, then runs
 * onSolved and saves. A GimmickReport spans the routine and keeps solving_ and EscSaveCache
 * informed of it.
 */
#include "escape/gimmicks/EscGimmick.h"

#include "audio/AudioManager.h"
#include "data/OptionData.h"
#include "engine/platform/Device.h"
#include "escape/EscArticle.h"
#include "escape/EscItem.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "escape/actions/ActionReport.h"
#include "escape/gimmicks/GimmickReport.h"

namespace game {

void ShowIf(const engine::Ref<engine::SceneObject>& _object, bool _show) {
    if (auto* o = _object.get()) o->SetActive(_show);
}

void EscGimmick::ClearPerform() {
    auto* room = EscSystem::instance.get();
    if (engine::platform::Device::SupportsVibration() && room && room->gimmickVibrate &&
        OptionData::IsVibrate())
        engine::platform::Device::Vibrate();
    PlaySound(solvedSE);
}

void EscGimmick::CloseItem() {
    if (!itemClose) return;
    auto* room = EscSystem::instance.get();
    if (auto* dialog = room ? room->itemDialog.get() : nullptr) dialog->Close();
}

bool EscGimmick::EnableConditionView() const {
    return ViewConditionHolds(conditionView);
}

void EscGimmick::RunOnSolved() {
    if (auto* a = onSolved.get()) a->Execute();
}

void EscGimmick::StartSolveEffect(double _seconds, bool _closeItem) {
    // Cut off before onSolved ran, the gimmick is unsolved again and can be solved anew: solved with
    // onSolved never run, the room could not go on.
    engine::Ref<EscGimmick> self(this);
    StartRoutine(SolveEffect(_seconds, _closeItem, Undo([self] {
                                 if (auto* g = self.get()) g->flag = false;
                             })),
                 "Solve");
}

engine::Routine EscGimmick::SolveEffect(double _seconds, bool _closeItem, Undo _undo) {
    GimmickReport report(this);
    flag = true;
    report.BlockTouch(true);
    ClearPerform();
    co_await engine::wait::Seconds(_seconds);
    // Nothing below waits, so from here onSolved and the save follow in one go and flag need not
    // be taken back.
    _undo.Done();
    report.BlockTouch(false);
    RunOnSolved();
    SaveState();
    if (_closeItem) CloseItem();
}

void EscGimmick::PlaySound(const std::string& _seName) {
    if (!_seName.empty()) AudioManager::PlaySE(_seName, nullptr, 1.0f);
}

EscItem* EscGimmick::SelectedItem() {
    auto* room = EscSystem::instance.get();
    if (!room) return nullptr;
    for (auto& ref : room->items)
        if (auto* it = ref.get(); it && it->selected) return it;
    return nullptr;
}

void EscGimmick::WireOwnButton(engine::Component* _owner, std::function<void()> _onTap) {
    SetupTapButton(_owner, std::move(_onTap));
}

GimmickReport::GimmickReport(EscGimmick* _gimmick) : gimmick_(_gimmick) {
    ++_gimmick->solving_;
    EscSaveCache::StartGimmick(_gimmick);
}

// A coroutine that is cut off destroys its locals, so touches are freed and solving_ comes down
// again even when the wait never ends. The gimmick may be gone by then, hence the check on the
// reference.
GimmickReport::~GimmickReport() {
    block_.Hold(false);
    if (auto* g = gimmick_.get()) {
        --g->solving_;
        EscSaveCache::EndGimmick(g);
    }
}

} // namespace game
