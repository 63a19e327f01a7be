/*
 * Keeps one screen record for the whole process; Set overwrites it whole, and references from Get
 * see the change.
 */
#include "engine/platform/Screen.h"

namespace engine::platform {
namespace {
ScreenInfo& Current() {
    static ScreenInfo info;
    return info;
}
} // namespace
const ScreenInfo& Screen::Get() {
    return Current();
}
void Screen::Set(const ScreenInfo& _info) {
    Current() = _info;
}
} // namespace engine::platform
