#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/DrawList.h"
#include "engine/ui/TextLayout.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine::sdl {

class SdlAssets;

// Draws a frame's draw list with one SDL renderer, in the list's screen pixels (y upward). Textures of
// pictures and of rendered text lines are kept between frames, so a static screen only copies them.
class DrawListRenderer {
  public:
    DrawListRenderer(SDL_Renderer* _renderer, SdlAssets& _assets);
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    // Clears to the list's colour and draws it; the caller presents or reads the pixels.
    void Draw(const ui::DrawList& _frame);

    struct Stats {
        int textRunsRendered = 0; // lines rasterised (cache misses), all frames
        int texturesMade = 0;     // picture textures made, all frames
    };
    const Stats& GetStats() const { return stats_; }

  private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool opaque = false;
        uint64_t lastUsed = 0;
    };
    struct Layout {
        ui::TextLayoutResult result;
        uint64_t lastUsed = 0;
    };
    void Fill(const Rect& _rect, const Color& _color);
    void DrawTexture(const ui::DrawCommand& _cmd);
    void DrawText(const ui::DrawCommand& _cmd);
    void Placeholder(const Rect& _rect);
    void PushClip(const Rect& _rect);
    void PopClip();
    void ApplyClip();
    Cached* Texture(const std::string& _key, SDL_Surface* _surface);
    Cached* TextRun(const std::string& _line, int _size, const Color& _color);
    const Layout& LayoutOf(const ui::DrawCommand& _cmd, int _size);
    void Evict();
    // Screen rectangle (y upward) to renderer coordinates (y downward), shifted by the shake.
    struct FRect {
        float x, y, w, h;
    };
    FRect ToRenderer(const Rect& _rect) const;

    SDL_Renderer* renderer_;
    SdlAssets& assets_;
    float screenHeight_ = 0;
    Vec2 shake_;
    std::vector<Rect> clips_;
    std::unordered_map<std::string, Cached> textures_;
    std::unordered_map<std::string, Cached> runs_;
    std::unordered_map<std::string, Layout> layouts_;
    uint64_t frame_ = 0;
    Stats stats_;
};

} // namespace engine::sdl
