#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Backend.h"
#include "engine/platform/Screen.h"

namespace engine::headless {

struct HeadlessOptions {
    // The screen the game measures, as a device would report it; without one, width x height
    // (when given) or the reference 1920 x 1080, all of it safe.
    std::optional<platform::ScreenInfo> device;
    int width = 0, height = 0;
};

// The front end of tests and scripted play: no window, no events, a fixed step of 1/target rate and
// no sleeping, so a simulated minute takes milliseconds. Pictures are drawn only for screenshots, by
// the writer a front end with a renderer hands in.
class HeadlessBackend : public Backend {
  public:
    // Writes a frame as a PNG; false (and a log line) when it cannot.
    using PictureWriter = std::function<bool(const DrawList& _frame, const std::string& _path)>;

    explicit HeadlessBackend(const HeadlessOptions& _options, PictureWriter _writer = {});

    const platform::ScreenInfo& ScreenOf() const { return screen_; }

    bool FixedStep() const override { return true; }
    double Now() const override;
    void PollEvents(std::vector<InputEvent>&) override {}
    bool WantsFrame() const override { return false; }
    void Present(const DrawList&) override {}
    bool Screenshot(const DrawList& _frame, const std::string& _path) override;
    void WaitFrame(double, int) override {}

  private:
    platform::ScreenInfo screen_;
    PictureWriter writer_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace engine::headless
