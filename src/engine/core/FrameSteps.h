#pragma once
#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {

// A fade written as one step a frame at 60 fps, played in game time: step k shows from k/60 s after the
// first, so a slow machine skips steps rather than stretching the fade, and a paused game holds it.
//   for (FrameSteps s(GetWorld().GetTime(), 10); s.Next(); co_await wait::NextFrame()) SetAlpha(s.Up());
// shows the eleven alphas 0.0 … 1.0 over 11/60 s, and waits one frame after the last.
class FrameSteps {
  public:
    static constexpr double StepSeconds = 1.0 / 60;

    FrameSteps(const Time& _time, int _last) : time_(_time), last_(std::max(_last, 1)) {}

    // Moves to the step the time has reached; false once the last has been shown and waited for.
    bool Next() {
        if (!started_) {
            started_ = true;
            start_ = time_.time;
            return true;
        }
        if (step_ >= last_) return false;
        // A hair under a whole step still counts: headless clocks add 1/60 in floating point.
        int reached = int(std::floor((time_.time - start_) / StepSeconds + 1e-6));
        step_ = std::clamp(reached, step_, last_);
        return true;
    }
    int Step() const { return step_; }
    // 0 → 1 and 1 → 0 over the steps.
    float Up() const { return float(step_) / float(last_); }
    float Down() const { return 1 - Up(); }

  private:
    const Time& time_;
    int last_;
    int step_ = 0;
    bool started_ = false;
    double start_ = 0;
};

} // namespace engine
