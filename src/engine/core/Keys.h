#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The keys the game reads. Letters and digits are keys too (a button may be bound to them), but what a
// player types into a field arrives as text.
enum Key : int {
    KeyNone = 0,
    KeyBackspace,
    KeyReturn,
    KeyEscape,
    KeyLeft,
    KeyRight,
    KeyDelete,
    KeyF11,
    KeySpace,
    KeyUp,
    KeyDown,
    KeyTab,
    KeyF2,
    KeyA, // KeyA + n is the n-th letter
    KeyZ = KeyA + 25,
    Key0, // Key0 + n is the digit n
    Key9 = Key0 + 9,
    // A turn of the mouse wheel that no scroll view took, which a button may be bound to.
    KeyWheelUp,
    KeyWheelDown,
    KeyCount
};

// The key of a name as authors and scripts write it ("Return", "space", "Escape", "Left", "A", "7"),
// any case; "Enter" and "Esc" are accepted too. KeyNone for a name it does not know.
Key KeyFromName(std::string_view _name);
// Every name KeyFromName reads in its usual spelling ("Return", "Enter", "A", "7"), for messages.
std::vector<std::string> KeyNames();
// The name of a key ("Return", "Space", "A"); empty for KeyNone or a value out of range.
std::string_view KeyName(int _key);

} // namespace engine
