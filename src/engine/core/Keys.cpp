/*
 * Translates between key codes and the names authors write, using one table of named keys plus the
 * consecutive letter and digit ranges of the enumeration. Reading ignores case while writing gives
 * one spelling, so "esc" reads as KeyEscape, which is written back as "Escape".
 */
#include "engine/core/Keys.h"

#include <array>

namespace engine {

namespace {

struct Named {
    std::string_view name;
    Key key;
};

// Searched front to back, so an alias must stay below the key's own name, or KeyName would return
// the alias.
constexpr std::array<Named, 16> Specials{{
    {"Backspace", KeyBackspace},
    {"Return", KeyReturn},
    {"Escape", KeyEscape},
    {"Left", KeyLeft},
    {"Right", KeyRight},
    {"Delete", KeyDelete},
    {"F2", KeyF2},
    {"F11", KeyF11},
    {"Space", KeySpace},
    {"Up", KeyUp},
    {"Down", KeyDown},
    {"Tab", KeyTab},
    {"WheelUp", KeyWheelUp},
    {"WheelDown", KeyWheelDown},
    // What people also call them.
    {"Enter", KeyReturn},
    {"Esc", KeyEscape},
}};

constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view Digits = "0123456789";

// Changes ASCII letters only, whatever the locale; other bytes must match exactly.
char Upper(char _c) {
    return _c >= 'a' && _c <= 'z' ? char(_c - 'a' + 'A') : _c;
}

bool SameIgnoringCase(std::string_view _a, std::string_view _b) {
    if (_a.size() != _b.size()) return false;
    for (size_t i = 0; i < _a.size(); ++i)
        if (Upper(_a[i]) != Upper(_b[i])) return false;
    return true;
}

} // namespace

Key KeyFromName(std::string_view _name) {
    if (_name.size() == 1) {
        char c = Upper(_name[0]);
        // Needs the letters consecutive in Key: 'c' becomes 'C', two past 'A', giving KeyA + 2.
        if (c >= 'A' && c <= 'Z') return Key(KeyA + (c - 'A'));
        if (c >= '0' && c <= '9') return Key(Key0 + (c - '0'));
    }
    for (auto& n : Specials)
        if (SameIgnoringCase(n.name, _name)) return n.key;
    return KeyNone;
}

std::vector<std::string> KeyNames() {
    std::vector<std::string> out;
    for (auto& n : Specials)
        out.emplace_back(n.name);
    for (char c : Letters)
        out.emplace_back(1, c);
    for (char c : Digits)
        out.emplace_back(1, c);
    return out;
}

// The view points into constant static text, so it stays valid after the call.
std::string_view KeyName(int _key) {
    if (_key >= KeyA && _key <= KeyZ) return Letters.substr(size_t(_key - KeyA), 1);
    if (_key >= Key0 && _key <= Key9) return Digits.substr(size_t(_key - Key0), 1);
    for (auto& n : Specials)
        if (n.key == _key) return n.name; // the first name is the key's own
    return {};
}

} // namespace engine
