#pragma once
#include <string>
#include <vector>

#include "engine/core/DrawList.h"
#include "engine/core/Keys.h"
#include "engine/core/Math.h"

namespace engine {

struct InputEvent {
    enum class Type {
        PointerDown,
        PointerUp,
        PointerMove, // the single touch, screen pixels, y upward
        TextInput,   // committed text (UTF-8)
        TextEditing, // IME composition in progress (UTF-8)
        KeyDown,     // key: one of the Key values (engine/core/Keys.h)
        Wheel,       // the mouse wheel at position: wheel notches, up (away from the player) positive
        Pause,
        Resume,        // focus lost or window minimised / back
        ScreenChanged, // the screen was measured anew (platform::Screen): a phone turned
        Quit
    };
    using enum Key; // InputEvent::KeyReturn reads as well as engine::KeyReturn
    Type type = Type::PointerMove;
    Vec2 position;
    std::string text;
    int key = KeyNone;
    bool repeat = false; // a key held down, sent again
    float wheel = 0;
};

// What the frame loop asks of the platform front end: events, time, and a picture.
class Backend {
  public:
    virtual ~Backend() = default;
    // Headless runs step a fixed 1/target-rate and never sleep.
    virtual bool FixedStep() const = 0;
    // Real seconds since the program started.
    virtual double Now() const = 0;
    virtual void PollEvents(std::vector<InputEvent>& _out) = 0;
    // True when a frame is worth drawing (a window, or a screenshot is due).
    virtual bool WantsFrame() const = 0;
    virtual void Present(const DrawList& _frame) = 0;
    // Writes the given frame as a PNG; false (and a log line) when it cannot.
    virtual bool Screenshot(const DrawList& _frame, const std::string& _path) = 0;
    // Waits for the rest of a frame at the target rate (the window build); headless returns at once.
    virtual void WaitFrame(double _frameStart, int _targetFrameRate) = 0;
    virtual void SetTextInput(bool _on, Rect _area) {
        (void)_on;
        (void)_area;
    }
};

} // namespace engine
