#pragma once
#include "escape/EscObject.h"

namespace game {

// Placeholder of the display action until the flow actions land: a restored room asks it to show its state.
class EscActionDisp : public EscAction {
  public:
    virtual void Refresh() {}
};

} // namespace game
