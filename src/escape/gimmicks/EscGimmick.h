#pragma once
#include "escape/EscObject.h"

namespace game {

// Placeholder of the gimmick base until the gimmicks land: a solvable element with its solved flag.
class EscGimmick : public EscObject {
public:
    bool flag = false;
    void Fields(engine::FieldVisitor& _v) override { _v("flag", flag); }
};

} // namespace game
