#include "engine/core/Owned.h"

#include "engine/core/Log.h"

namespace engine::detail {

std::string OwnerLabel(const Component* _owner) {
    std::string type = _owner->TypeName().empty() ? std::string("component") : _owner->TypeName();
    return _owner->Object() ? type + " on " + _owner->Object()->Path() : type;
}

std::string OwnerLabel(const SceneObject* _owner) {
    return _owner->Path();
}

void DroppedCallback([[maybe_unused]] const std::string& _label) {
#if ESCAPE_DEVELOPMENT
    Log::Info("callback dropped: its owner [" + _label + "] is destroyed");
#endif
}

} // namespace engine::detail
