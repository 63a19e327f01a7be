/*
 * Hands the action itself to the room's message dialog; without a room or dialog nothing runs,
 * postAction included.
 */
#include "escape/actions/EscActionMess.h"

#include "escape/EscMessDialog.h"
#include "escape/EscSystem.h"

namespace game {

void EscActionMess::Execute() {
    auto* room = EscSystem::instance.get();
    if (auto* dialog = room ? room->messDialog.get() : nullptr) dialog->Open(this);
}

} // namespace game
