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
    // Developer mode: a developer panel is live (the panel sets it). Warnings name objects by path then.
    static bool IsDeveloperMode() { return developerMode_; }
    static void SetDeveloperMode(bool _on) { developerMode_ = _on; }
    // "True" / "False", as the game's log lines write booleans.
    static const char* Bool(bool _value) { return _value ? "True" : "False"; }

  private:
    inline static bool developerMode_ = false;
};

} // namespace game
