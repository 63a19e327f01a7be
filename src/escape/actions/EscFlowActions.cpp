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

void EscActionSequence::SetState(const StateValue& _obj) {
    StateInt(_obj, idxSeq);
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

void EscActionOnce::SetState(const StateValue& _obj) {
    StateBool(_obj, flag);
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
    StartRoutine(DelayAction(), "DelayAction");
}

engine::Routine EscActionTimer::DelayAction() {
    // The report lives in the routine, so a timer cut off by leaving its view still ends it.
    ActionReport report(this);
    enable = !once;
    Run(preAction);
    co_await engine::wait::Seconds(delayTime);
    Run(postAction);
    SaveState();
}

void EscActionTimer::SetState(const StateValue& _obj) {
    StateBool(_obj, enable);
}

void EscActionResetToggle::Execute() {
    ActionReport report(this);
    for (auto& t : offToggles)
        if (t) t->Refresh(false);
    for (auto& t : onToggles)
        if (t) t->Refresh(true);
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
