/*
 * Holds one ad mode for the whole process; parsing a text does not set it.
 */
#include "engine/platform/AdService.h"

namespace engine::platform {
namespace {
// Initialised on first call, so other static initialisers can already use it.
AdMode& CurrentMode() {
    static AdMode mode = AdMode::Complete;
    return mode;
}
} // namespace

AdMode AdSettings::Mode() {
    return CurrentMode();
}

void AdSettings::SetMode(AdMode _mode) {
    CurrentMode() = _mode;
}

bool AdSettings::Parse(const std::string& _text, AdMode& _out) {
    // Matching is case-sensitive, and unknown text leaves _out untouched.
    if (_text == "complete")
        _out = AdMode::Complete;
    else if (_text == "fail")
        _out = AdMode::Fail;
    else if (_text == "none")
        _out = AdMode::None;
    else
        return false;
    return true;
}

} // namespace engine::platform
