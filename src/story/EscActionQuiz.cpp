/*
 * Hands the quiz to the current room's quiz dialog; with no room or dialog it logs a warning and
 * stops.
 */
#include "story/EscActionQuiz.h"

#include "escape/EscSystem.h"
#include "frame/Debug.h"

namespace game {

void EscActionQuiz::Execute() {
    auto* room = EscSystem::instance.get();
    auto* dialog = room ? room->quizDialog.get() : nullptr;
    if (!dialog) {
        Debug::LogWarning("no quiz dialog in the room [" + Object()->Path() + "]");
        return;
    }
    dialog->Open(this);
}

} // namespace game
