#pragma once
#include "engine/core/Ref.h"
#include "escape/EscSystem.h"
#include "escape/gimmicks/EscGimmick.h"

namespace game {

// Reports a gimmick to the state cache as running for as long as it lives, and holds the room's touch
// blocker while asked to. Held inside a solve routine, it also ends both when the routine is cut off
// (its object deactivated), so saves never stay held and the room never stays blocked.
class GimmickReport {
  public:
    explicit GimmickReport(EscGimmick* _gimmick);
    ~GimmickReport();
    GimmickReport(const GimmickReport&) = delete;
    GimmickReport& operator=(const GimmickReport&) = delete;

    void BlockTouch(bool _block) { block_.Hold(_block); }

  private:
    engine::Ref<EscGimmick> gimmick_;
    TouchBlock block_;
};

} // namespace game
