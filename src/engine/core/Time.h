#pragma once
#include <cstdint>

namespace engine {

// The frame clock. Game time stops while paused; real time does not.
struct Time {
    double time = 0;     // game seconds since start
    float deltaTime = 0; // game seconds of this frame (0 while paused)
    double realtimeSinceStartup = 0;
    float unscaledDeltaTime = 0;
    int targetFrameRate = 60;
    bool paused = false;
    uint64_t frameCount = 0;
    bool multiTouch = false;
};

} // namespace engine
