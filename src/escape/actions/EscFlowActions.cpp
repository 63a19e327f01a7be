#include "escape/actions/EscFlowActions.h"

#include <algorithm>

#include "data/SaveData.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "escape/actions/ActionReport.h"

namespace game {

bool GimmicksSolved(const std::vector<engine::Ref<EscGimmick>>& _gimmicks) {
    return std::all_of(_gimmicks.begin(), _gimmicks.end(),
                       [](const engine::Ref<EscGimmick>& _g) { return !_g || _g->flag; });
}

void EscActionSequence::Execute() {
    ActionReport report(this);
    if (idxSeq < int(seqActions.size())) {
        Run(seqActions[size_t(std::max(0, idxSeq))]);
        ++idxSeq;
        SaveState();
    }
}

void EscActionBranch::Execute() {
    ActionReport report(this);
    Run(GimmicksSolved(gimmicks) ? trueAction : falseAction);
}

void EscActionOnce::Execute() {
    ActionReport report(this);
    if (mode == Mode::Action) {
        if (!flag) Run(onceAction);
    } else if (mode == Mode::Branch) {
        Run(flag ? nextAction : firstAction);
    }
    flag = true;
    SaveState();
}

void EscActionExecute::Execute() {
    ActionReport report(this);
    for (auto& a : actions)
        Run(a);
}

void EscActionTimer::OnEnable() {
    if (onEnable) Execute();
}

void EscActionTimer::Execute() {
    // Not while the room activates every view at creation, and not once a one-shot has run.
    auto* room = EscSystem::instance.get();
    if (!room || !room->Initialized() || !enable) return;
    ActionReport report(this);
    // Before the delay starts, also when it cannot (its object hidden): a one-shot is used up and its
    // first action runs, as every execution promises.
    enable = !once;
    Run(preAction);
    // The report goes with the routine, so a timer cut off by leaving its view still ends it.
    StartRoutine(DelayAction(std::move(report)), "DelayAction");
}

engine::Routine EscActionTimer::DelayAction(ActionReport _report) {
    // Held in the routine's frame: a timer cut off (its view left) gives the room its taps back.
    TouchBlock block;
    block.Hold(blockTouch);
    co_await engine::wait::Seconds(delayTime);
    block.Hold(false);
    Run(postAction);
    SaveState();
    _report.End();
}

void EscActionResetToggle::Execute() {
    ActionReport report(this);
    // Recorded, so a resumed escape does not bring back the toggles from before the reset.
    std::vector<EscObject*> changed;
    for (auto& t : offToggles)
        if (t) {
            t->Refresh(false);
            changed.push_back(t.get());
        }
    for (auto& t : onToggles)
        if (t) {
            t->Refresh(true);
            changed.push_back(t.get());
        }
    EscSaveCache::AutoSave(changed);
}

void EscActionSave::Execute() {
    auto* cache = EscSaveCache::instance.get();
    if (!cache) return;
    if (forceInit)
        cache->SaveForceInit();
    else
        cache->Save(refreshDic);
}

void EscActionEndEscape::Execute() {
    if (auto* room = EscSystem::instance.get()) room->EndEscape(true, deleteSave);
}

void EscActionPlayerData::Execute() {
    switch (type) {
    case DataType::Flag:
        SaveData::SetBool(key, flag);
        break;
    case DataType::Text:
        SaveData::SetString(key, text);
        break;
    case DataType::Number:
        SaveData::SetInt(key, value);
        break;
    }
}

} // namespace game
