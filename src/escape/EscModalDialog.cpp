#include "escape/EscModalDialog.h"

namespace game {

void EscModalDialog::OnDisable() {
    if (!showing_) return;
    showing_ = false;
    HideNow();
    CutOff();
}

bool EscModalDialog::BeginShow(const std::string& _where) {
    // A dialog that cannot be shown would never close, and what it shows would run for ever.
    if (!IsLive()) {
        std::string kind = Kind();
        Debug::LogWarning(kind + " dialog is hidden, " + kind + " passed by [" + _where + "]");
        return false;
    }
    showing_ = true;
    return true;
}

} // namespace game
