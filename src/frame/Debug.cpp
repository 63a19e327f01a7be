/*
 * Passes the game's log lines to the engine's log at the matching level, each behind the same
 * build check. The check is made inside these functions, so a caller's message is put together
 * even when nothing is printed.
 */
#include "frame/Debug.h"

#include <csignal>

#include "engine/core/Log.h"

namespace game {

namespace {
// Called only after the check passes; "load" with context "Title" becomes "load (Title)".
std::string WithContext(std::string_view _message, std::string_view _context) {
    std::string s(_message);
    s += " (";
    s += _context;
    s += ")";
    return s;
}
} // namespace

void Debug::Log(std::string_view _message) {
    if (IsEnable()) engine::Log::Info(_message);
}
void Debug::Log(std::string_view _message, std::string_view _context) {
    if (IsEnable()) engine::Log::Info(WithContext(_message, _context));
}
void Debug::LogWarning(std::string_view _message) {
    if (IsEnable()) engine::Log::Warning(_message);
}
void Debug::LogError(std::string_view _message) {
    if (IsEnable()) engine::Log::Error(_message);
}
void Debug::LogError(std::string_view _message, std::string_view _context) {
    if (IsEnable()) engine::Log::Error(WithContext(_message, _context));
}
void Debug::Break() {
    // Only meaningful with a debugger attached; a plain run must not die of SIGTRAP.
}

} // namespace game
