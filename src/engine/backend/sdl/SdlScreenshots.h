#pragma once
#include <memory>
#include <string>

#include "engine/core/DrawList.h"

namespace engine::sdl {

class SdlAssets;
class OffscreenCanvas;

// Screenshots: a frame drawn by the software renderer into memory at the frame's screen size, then
// written as a PNG. Needs no display, so headless runs use it as well as the window.
class SdlScreenshots {
  public:
    explicit SdlScreenshots(SdlAssets& _assets);
    // With pictures and fonts of its own (a run without a window).
    SdlScreenshots(const std::string& _contentRoot, const std::string& _fontPath);
    ~SdlScreenshots();
    SdlScreenshots(const SdlScreenshots&) = delete;
    SdlScreenshots& operator=(const SdlScreenshots&) = delete;

    // False (and a log line) when it cannot be drawn or written.
    bool Write(const DrawList& _frame, const std::string& _path);
    SdlAssets& Assets() { return assets_; }

  private:
    std::unique_ptr<SdlAssets> ownAssets_;
    SdlAssets& assets_;
    std::unique_ptr<OffscreenCanvas> canvas_;
};

} // namespace engine::sdl
