#pragma once
#include <string>
#include <string_view>

namespace game {

// The game's log facade: writes only in development builds, so release builds print none of it.
class Debug {
  public:
    static constexpr bool IsEnable() { return ESCAPE_DEVELOPMENT != 0; }
    static void Log(std::string_view _message);
    static void Log(std::string_view _message, std::string_view _context);
    static void LogWarning(std::string_view _message);
    static void LogError(std::string_view _message);
    static void LogError(std::string_view _message, std::string_view _context);
    // Stops in the debugger of a development run; nothing elsewhere.
    static void Break();
    // "True" / "False", as the game's log lines write booleans.
    static const char* Bool(bool _value) { return _value ? "True" : "False"; }
};

} // namespace game
