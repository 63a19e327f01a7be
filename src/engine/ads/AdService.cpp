#include "engine/ads/AdService.h"

namespace engine::ads {
namespace {
// Returning a reference lets getter and setter share one value, set up on first use.
AdMode& CurrentMode() {
    static AdMode mode = AdMode::Complete;
    return mode;
}
double& CurrentVideoSeconds() {
    static double seconds = AdSettings::DefaultVideoSeconds;
    return seconds;
}
} // namespace

AdMode AdSettings::Mode() {
    return CurrentMode();
}

void AdSettings::SetMode(AdMode _mode) {
    CurrentMode() = _mode;
}

// Matching is exact, so "Fail" is refused; on false, _out keeps its old value.
bool AdSettings::Parse(const std::string& _text, AdMode& _out) {
    if (_text == "complete")
        _out = AdMode::Complete;
    else if (_text == "fail")
        _out = AdMode::Fail;
    else if (_text == "none")
        _out = AdMode::None;
    else if (_text == "abandon")
        _out = AdMode::Abandon;
    else if (_text == "playfail")
        _out = AdMode::PlayFail;
    else
        return false;
    return true;
}

double AdSettings::VideoSeconds() {
    return CurrentVideoSeconds();
}

void AdSettings::SetVideoSeconds(double _seconds) {
    CurrentVideoSeconds() = _seconds;
}

} // namespace engine::ads
