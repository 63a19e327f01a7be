/*
 * Words the message for dropped callbacks, naming a component by its label and an object by its
 * path; logged only under ESCAPE_DEVELOPMENT.
 */
#include "engine/core/Owned.h"

#include "engine/core/Log.h"

namespace engine::detail {

std::string OwnerLabel(const Component* _owner) {
    return _owner->Label();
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
