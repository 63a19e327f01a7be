/*
 * Builds both saving and restoring of a room component on its single State declaration, and passes
 * save requests to the cache.
 */
#include "escape/EscObject.h"

#include "escape/EscSaveCache.h"

namespace game {

StateValue EscObject::GetState() {
    // Starts from the members the last SetState did not recognise.
    auto writer = StateVisitor::Writer(keptMembers_);
    State(writer);
    return writer.Result();
}

void EscObject::SetState(const StateValue& _obj) {
    auto reader =
        StateVisitor::Reader(_obj, [this] { return Object() ? Object()->Path() : std::string(TypeName()); });
    State(reader);
    keptMembers_ = reader.Unknown();
}

void EscObject::Restore(const StateValue& _obj) {
    SetState(_obj);
    OnStateRestored();
}

void EscObject::SaveState() {
    EscSaveCache::AutoSave(this);
}

} // namespace game
