/*
 * Renders a draw list into a memory surface with SDL's software renderer, then hands the result
 * back as single colours or a PNG file. The constructor builds surface, renderer and drawer in
 * that order, each needing the one before; if one cannot be made, Draw does nothing.
 */
#include "engine/backend/sdl/OffscreenCanvas.h"

#include <SDL.h>

#include "engine/backend/sdl/DrawListRenderer.h"
#include "engine/backend/sdl/SdlLibraries.h"
#include "engine/core/Log.h"

namespace engine::sdl {

OffscreenCanvas::OffscreenCanvas(SdlAssets& _assets, int _width, int _height)
    : width_(std::max(1, _width)), height_(std::max(1, _height)) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::Error(std::string("offscreen picture unavailable: ") + SDL_GetError());
        return;
    }
    drawer_ = std::make_unique<DrawListRenderer>(renderer_, _assets, PictureMode::Wait, surface_);
}

OffscreenCanvas::~OffscreenCanvas() {
    drawer_.reset(); // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenCanvas::Draw(const ui::DrawList& _frame) {
    if (!drawer_) return;
    drawer_->Draw(_frame);
    // SDL may batch render commands; flushing runs them now, so that Pixel and SavePng, which read
    // the surface directly, see the finished frame.
    SDL_RenderFlush(renderer_);
}

Color OffscreenCanvas::Pixel(int _x, int _y) const {
    if (!surface_ || _x < 0 || _y < 0 || _x >= width_ || _y >= height_) return Color::Clear();
    // Surface rows run downward: at height 100, y 0 reads row 99. The pitch is in bytes, hence the
    // division by 4 for 32-bit pixels.
    int row = height_ - 1 - _y;
    auto* p = static_cast<const Uint32*>(surface_->pixels) + row * (surface_->pitch / 4) + _x;
    Uint8 r, g, b, a;
    SDL_GetRGBA(*p, surface_->format, &r, &g, &b, &a);
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

bool OffscreenCanvas::SavePng(const std::string& _path) const {
    const ImageLibrary* image = ImageLib();
    if (!surface_ || !image || image->SavePNG(surface_, _path.c_str()) != 0) {
        Log::Error("screenshot not written: [" + _path + "] " + IMG_GetError());
        return false;
    }
    return true;
}

} // namespace engine::sdl
