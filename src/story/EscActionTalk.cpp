/*
 * Starts a conversation by handing this action to the room's talk dialog, which plays the script
 * and runs its pre- and post-action.
 */
#include "story/EscActionTalk.h"

#include "escape/EscSystem.h"
#include "frame/Debug.h"
#include "story/EscTalkDialog.h"

namespace game {

void EscActionTalk::Execute() {
    auto* room = EscSystem::instance.get();
    auto* dialog = room ? room->talkDialog.get() : nullptr;
    if (!dialog) {
        Debug::LogWarning("no talk dialog in the room [" + Object()->Path() + "]");
        return;
    }
    dialog->Open(this);
}

} // namespace game
