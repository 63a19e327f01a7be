#pragma once
#include "engine/core/Ref.h"
#include "escape/EscSaveCache.h"

namespace game {

// Reports an action to the state cache as running for as long as it lives. Held inside a routine, it
// also ends the report when the routine is cut off (its object deactivated), so saves never stay held.
class ActionReport {
  public:
    explicit ActionReport(EscAction* _action) : action_(_action) { EscSaveCache::StartAction(_action); }
    ~ActionReport() {
        if (auto* a = action_.get()) EscSaveCache::EndAction(a);
    }
    ActionReport(const ActionReport&) = delete;
    ActionReport& operator=(const ActionReport&) = delete;

  private:
    engine::Ref<EscAction> action_;
};

// True when every set gimmick is solved; empty slots are skipped, so none set gives true.
bool GimmicksSolved(const std::vector<engine::Ref<EscGimmick>>& _gimmicks);

// Runs an action if it is set.
inline void Run(const engine::Ref<EscAction>& _action) {
    if (auto* a = _action.get()) a->Execute();
}

} // namespace game
