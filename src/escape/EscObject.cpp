#include "escape/EscObject.h"

#include <cstdint>

#include "escape/EscSaveCache.h"
#include "frame/Debug.h"

namespace game {

void EscObject::SaveState() {
    EscSaveCache::AutoSave(this);
}

namespace {
void WrongState(const EscObject& _o, const char* _want) {
    Debug::LogWarning(std::string("state is not ") + _want + " [" + _o.Object()->Path() + "]");
}
} // namespace

bool EscObject::StateBool(const StateValue& _obj, bool& _out) const {
    if (!_obj.is_boolean()) {
        WrongState(*this, "a boolean");
        return false;
    }
    _out = _obj.get<bool>();
    return true;
}

bool EscObject::StateInt(const StateValue& _obj, int& _out) const {
    if (!_obj.is_number_integer()) {
        WrongState(*this, "an integer");
        return false;
    }
    int64_t v = _obj.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) {
        WrongState(*this, "a 32-bit integer");
        return false;
    }
    _out = int(v);
    return true;
}

} // namespace game
