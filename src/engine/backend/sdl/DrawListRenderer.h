#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/backend/sdl/SdlAssets.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/TextLayout.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_FRect;

namespace engine::sdl {

class SdlAssets;

// How a renderer gets a picture it has no texture for.
enum class PictureMode {
    Wait,   // decoded there and then: screenshots, headless pictures, tests
    Stream, // asked of the decoding threads and drawn the frame it has come (the window)
};

// Draws a frame's draw list with one SDL renderer, in the list's screen pixels (y upward). Textures of
// pictures and of rendered text lines are kept between frames, so a static screen only copies them.
// Picture textures are given back least recently drawn first when the pictures' budget is passed
// (those of the shown scene last, those the shown frame draws never).
class DrawListRenderer {
  public:
    // _target: the surface a software renderer draws into, when it is not a window's (offscreen).
    DrawListRenderer(SDL_Renderer* _renderer, SdlAssets& _assets, PictureMode _mode = PictureMode::Wait,
                     SDL_Surface* _target = nullptr);
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    // Clears to the list's colour and draws it; the caller presents or reads the pixels.
    void Draw(const ui::DrawList& _frame);
    // Once a frame before drawing (streaming): makes textures of a few finished pictures, within a
    // few milliseconds, and keeps the budget. True when one of them is a picture the last drawn frame
    // wanted and went without, so the same list would now draw differently.
    bool Prepare();
    // When this frame began (SDL's performance counter; 0: not known). Work that can wait is left to
    // a later frame once the frame has run a while: a new picture texture that would take the frame
    // past 10 ms (counted at 1 ms a MiB: a full-screen one costs the software renderer 3-8 ms),
    // warming the texts a black screen hides after 6.
    // A frame that put a texture off does not put off the next one, so pictures come even when every
    // frame runs late.
    void SetFrameStart(uint64_t _counter) { frameStart_ = _counter; }
    // A frame not drawn again (the same list as the last drawn): its time goes on warming the texts
    // the black screen of that list hides, where Draw had to stop, and the pictures put off while
    // their size moved are asked for (it has stopped).
    void WarmHidden(const ui::DrawList& _frame);

    struct Stats {
        int textRunsRendered = 0; // lines rasterised (cache misses), all frames
        int texturesMade = 0;     // picture textures made, all frames
        int texturesEvicted = 0;  // picture textures given back for the budget
        int picturesMissed = 0;   // picture draws skipped while their picture was on its way
        int backdropsReused = 0;  // frames that drew a still, shaded backdrop from its kept picture
        int picturesRescaled = 0; // pictures scaled once to the size they are drawn at
        int sizesPutOff = 0;      // draws of a picture at a size still moving, from another size held
        int picturesCropped = 0;  // scaled draws reaching past the target, cut to the part that shows
        int shadesDarkened = 0;   // translucent blacks done as one darkening pass
    };
    const Stats& GetStats() const { return stats_; }
    // Whether a picture's texture is held (by its key, see SdlAssets::PictureKey).
    bool HasPicture(const std::string& _key) const { return textures_.count(_key) != 0; }

  private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool opaque = false;
        bool rescaled = false; // scaled once to the size it is drawn at (or found not to need it)
        uint64_t lastUsed = 0;
        size_t bytes = 0;
        std::string path; // a picture's asset path
    };
    struct Upload {
        DecodedPicture picture;
        SDL_Texture* texture = nullptr;
        int rows = 0; // rows copied so far
    };
    struct Layout {
        ui::TextLayoutResult result;
        uint64_t lastUsed = 0;
    };
    void Fill(const Rect& _rect, const Color& _color);
    // A translucent black over the whole screen or most of it (a fade, a dialog's backdrop) done as one
    // darkening pass over the software renderer's pixels, which its own blending takes several times as long
    // for; false where that cannot be done and the fill is drawn as any other. _from: darken these
    // pixels (the target's size) into the target instead of the target's own.
    bool Darken(const ui::DrawCommand& _cmd, const uint8_t* _from = nullptr);
    // A fill Darken can do: translucent black over the whole screen or most of it.
    bool IsShade(const ui::DrawCommand& _cmd) const;
    SDL_Surface* Target() const;
    // The target when its pixels can be worked on directly (four bytes a pixel), or none.
    SDL_Surface* Pixels() const;
    // The first command to draw: the last one that hides everything before it (an opaque fill of the
    // whole screen, or an opaque picture drawn opaque over it, outside any clip).
    size_t FirstDrawn(const ui::DrawList& _frame);
    // A still backdrop under a shade (a dialog's: the screen, a 0.65 black over it) is composed once
    // and kept; while a frame begins with the same commands, the kept picture is copied instead (and a
    // fade right over it darkens from it in the same pass). Returns the first command left to draw.
    size_t ReuseBackdrop(const ui::DrawList& _frame, size_t _from);
    // The last shade of this frame whose commands from _from on are the last frame's too, or the
    // command before a shade that alone changed (a fade over a still screen): kept once drawn, as the
    // backdrop that the next frames will likely begin with. The list's size: none.
    size_t StillShade(const ui::DrawList& _frame, size_t _from) const;
    void RememberShades(const ui::DrawList& _frame, size_t _from);
    void KeepBackdrop(const ui::DrawList& _frame, size_t _from, size_t _shade);
    void DropBackdrop();
    void DrawTexture(const ui::DrawCommand& _cmd);
    // A scaled picture reaching past the target's edges, cut to the part of it that shows (false:
    // none does). The software renderer would otherwise scale the whole of it into a scratch copy
    // on every draw: a picture zoomed past the screen costs megabytes made and zeroed a frame.
    bool CropToTarget(SDL_Rect& _src, SDL_FRect& _dst);
    // A picture the software renderer would scale on every draw, scaled once to the command's size.
    void Rescale(Cached& _picture, const ui::DrawCommand& _cmd);
    void DrawText(const ui::DrawCommand& _cmd);
    // The texts under a black screen (commands before _end) made into runs, a few milliseconds a
    // frame, so that the first frame of the fade that shows them does not rasterise them all at once.
    // Goes on from where the last call stopped; true once all are made.
    bool WarmTexts(const ui::DrawList& _frame, size_t _end);
    // Whether the frame has run _ms milliseconds (never when its start is not known).
    bool FrameRan(uint64_t _ms) const;
    // Whether making a texture of _bytes now still leaves the frame its time.
    bool TextureFits(size_t _bytes) const;
    static int RunSize(const ui::DrawCommand& _cmd);
    // The size a picture command asks its picture for: its rectangle over the part of it shown.
    static int PictureWidth(const ui::DrawCommand& _cmd);
    static int PictureHeight(const ui::DrawCommand& _cmd);
    void Placeholder(const Rect& _rect);
    void PushClip(const Rect& _rect);
    void PopClip();
    void ApplyClip();
    Cached* Picture(const std::string& _path, int _width, int _height);
    // What a picture not held at the size drawn is drawn from meanwhile: its largest size held.
    Cached* StandIn(const std::string& _path);
    // A decoded picture as a texture (the one uploaded already, or one made now); frees the picture.
    Cached* AddPicture(DecodedPicture& _picture, SDL_Texture* _uploaded = nullptr);
    void EvictPictures();
    // Drops the textures of pictures whose files changed since the last look (SdlAssets::ForgetFiles).
    void DropForgotten();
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
    PictureMode mode_;
    SDL_Surface* target_;
    bool software_ = false;
    std::unordered_set<std::string> missed_; // keys the last drawn frame went without
    // Pictures drawn from another size held while their own was not asked for yet: their size moved
    // since the frame before (a picture growing or shrinking). Asked for once it holds.
    struct PutOff {
        std::string key, path;
        int width = 0, height = 0;
        bool operator==(const PutOff&) const = default;
    };
    std::vector<PutOff> sizing_, lastSizing_; // this drawn frame's, the one before's
    void RequestSettled();
    std::vector<Upload> uploads_; // pictures going up band by band, the first one first
    bool warnedBudget_ = false;
    float screenHeight_ = 0, frameWidth_ = 0;
    Vec2 shake_;
    std::vector<Rect> clips_;
    struct Backdrop {
        std::vector<ui::DrawCommand> commands; // what it was drawn from, the shade last
        size_t from = 0;
        Color clearColor;
        int width = 0, height = 0, pitch = 0;
        std::vector<uint8_t> pixels;       // the target's, as they were after the shade
        std::vector<std::string> pictures; // the keys of the pictures it shows
    };
    Backdrop backdrop_;
    std::vector<ui::DrawCommand> lastShades_; // the last frame's commands up to its last shade
    size_t lastFrom_ = 0;
    std::unordered_map<std::string, Cached> textures_;
    std::unordered_map<std::string, Cached> runs_;
    std::unordered_map<std::string, Layout> layouts_;
    uint64_t forgets_ = 0; // the assets' ForgetFiles calls already acted on
    uint64_t frame_ = 0;
    uint64_t frameStart_ = 0;
    size_t warmNext_ = 0;      // the next command of the last drawn list to warm
    bool warmPending_ = false; // that list hides texts not yet warm
    bool putOff_ = false;      // the last Prepare left a finished picture for later
    Stats stats_;
};

} // namespace engine::sdl
