/*
 * Opens or closes the room's item close-up as one step of a chain, and leaves it alone when it is
 * already in the wanted state.
 */
#include "escape/actions/EscActionItemDialog.h"

#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"

namespace game {

void EscActionItemDialog::Execute() {
    EscSaveCache::StartAction(this);
    auto* room = EscSystem::instance.get();
    if (auto* dialog = room ? room->itemDialog.get() : nullptr) {
        if (open && !dialog->isOpen())
            dialog->Open(openItem.get());
        else if (!open && dialog->isOpen())
            dialog->Close();
    }
    // Reached without a room or dialog too, so the report started above is always ended.
    EscSaveCache::EndAction(this);
}

} // namespace game
