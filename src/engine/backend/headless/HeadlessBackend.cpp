/*
 * Settles the screen once, at construction, and publishes it for the rest of the engine; after
 * that it only tells the time and passes screenshots on.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include "engine/core/Log.h"

namespace engine::headless {

HeadlessBackend::HeadlessBackend(const HeadlessOptions& _options, PictureWriter _writer)
    : writer_(std::move(_writer)) {
    // A full device description wins over a plain size; with neither, screen_ keeps its defaults.
    if (_options.device) {
        screen_ = *_options.device;
    } else if (_options.width > 0 && _options.height > 0) {
        screen_.width = _options.width;
        screen_.height = _options.height;
        screen_.safeArea = Rect(0, 0, float(screen_.width), float(screen_.height));
    }
    platform::Screen::Set(screen_);
}

double HeadlessBackend::Now() const {
    // Real time since construction, on a clock that never runs backwards.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool HeadlessBackend::Screenshot(const DrawList& _frame, const std::string& _path) {
    // Calling an empty std::function would throw.
    if (!writer_) {
        Log::Error("no screenshot without a picture writer: " + _path);
        return false;
    }
    return writer_(_frame, _path);
}

} // namespace engine::headless
