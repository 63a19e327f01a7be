/*
 * Draws a frame into an offscreen canvas and saves it as a PNG, keeping the canvas between calls
 * while the frame size stays the same.
 */
#include "engine/backend/sdl/SdlScreenshots.h"

#include "engine/backend/sdl/OffscreenCanvas.h"
#include "engine/backend/sdl/SdlAssets.h"
#include "engine/core/Log.h"

namespace engine::sdl {

SdlScreenshots::SdlScreenshots(SdlAssets& _assets) : assets_(_assets) {}

namespace {
// Screenshots wait for their pictures: no decoding threads of their own.
PictureSettings ScreenshotPictures() {
    PictureSettings s;
    s.workers = 0;
    return s;
}
} // namespace

// assets_ refers to what ownAssets_ holds, so ownAssets_ must stay declared before it.
SdlScreenshots::SdlScreenshots(const std::string& _contentRoot, const std::string& _fontPath)
    : ownAssets_(std::make_unique<SdlAssets>(_contentRoot, _fontPath, ScreenshotPictures())),
      assets_(*ownAssets_) {}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
SdlScreenshots::~SdlScreenshots() = default;

bool SdlScreenshots::Write(const DrawList& _frame, const std::string& _path) {
    int w = int(_frame.screenWidth), h = int(_frame.screenHeight);
    if (!canvas_ || canvas_->Width() != w || canvas_->Height() != h)
        canvas_ = std::make_unique<OffscreenCanvas>(assets_, w, h);
    if (!canvas_->Ok()) return false;
    canvas_->Draw(_frame);
    if (!canvas_->SavePng(_path)) return false;
    Log::Info("screenshot: " + _path);
    return true;
}

} // namespace engine::sdl
