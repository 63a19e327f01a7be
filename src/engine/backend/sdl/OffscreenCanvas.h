#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/DrawList.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine::sdl {

class SdlAssets;
class DrawListRenderer;

// A picture in memory drawn by SDL's software renderer: screenshots, headless runs, tests, benchmarks.
// Needs no display.
class OffscreenCanvas {
  public:
    OffscreenCanvas(SdlAssets& _assets, int _width, int _height);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    bool Ok() const { return renderer_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Draw(const ui::DrawList& _frame);
    // The drawn colour at a screen pixel, y upward like the draw list.
    Color Pixel(int _x, int _y) const;
    // False, with a log line, when the file cannot be written.
    bool SavePng(const std::string& _path) const;
    DrawListRenderer& Renderer() { return *drawer_; }

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<DrawListRenderer> drawer_;
};

} // namespace engine::sdl
