#include "engine/backend/sdl/DrawListRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backend/sdl/SdlAssets.h"
#include "engine/backend/sdl/SdlLibraries.h"
#include "engine/core/Log.h"

namespace engine::sdl {

namespace {
Uint8 Byte(float _v) {
    return Uint8(std::lround(std::clamp(_v, 0.f, 1.f) * 255));
}
// Entries not drawn for this many frames are given back.
constexpr uint64_t KeepFrames = 120;

// How much larger than drawn an SVG may be rasterised (its sizes step up by this): what Rescale takes.
constexpr int SvgStepPixels = 64;

// Streaming: picture bytes copied into textures in one frame. A full-screen picture (8 MiB) goes up
// over three frames, so no frame pays for a whole one.
constexpr size_t UploadBytesPerFrame = size_t(3) << 20;

// Streaming: time a black frame may spend rasterising the texts it hides, which show when it fades.
constexpr Uint64 WarmMsPerFrame = 2;

// Streaming: how far into a frame new picture textures may take it and hidden texts are warmed (a
// frame is 16.7 ms; what is left is for drawing it), and the texture bytes after which a frame makes
// no more (a full-screen texture is 8 MiB and costs the software renderer 3-8 ms to make).
constexpr uint64_t NewTexturesUntilMs = 10, WarmTextsUntilMs = 6;
constexpr size_t NewTextureBytesPerFrame = size_t(1) << 20;

// A 32-bit pixel's three colours times _keep / 255, the top byte (alpha or nothing) kept: as SDL's
// blending of black divides, truncating (per 16-bit lane, x / 255 is (x + 1 + (x >> 8)) >> 8 for every
// x below 65535).
inline uint32_t Darkened(uint32_t _p, uint32_t _keep) {
    uint32_t rb = (_p & 0x00FF00FFu) * _keep;
    rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t g = ((_p >> 8) & 0xFFu) * _keep;
    g = ((g + 1 + (g >> 8)) >> 8) & 0xFFu;
    return (_p & 0xFF000000u) | rb | (g << 8);
}

// One row of them, on its own with its bounds in locals so that the compiler makes it a vector loop.
void DarkenRow(uint32_t* _row, int _count, uint32_t _keep) {
    for (int x = 0; x < _count; ++x)
        _row[x] = Darkened(_row[x], _keep);
}

// The same, from another row of the same size: one pass where a copy and then a darkening would be two.
void DarkenRowFrom(const uint32_t* _from, uint32_t* _row, int _count, uint32_t _keep) {
    for (int x = 0; x < _count; ++x)
        _row[x] = Darkened(_from[x], _keep);
}

bool CoversScreen(const Rect& _rect, float _width, float _height) {
    return _rect.x <= 0 && _rect.y <= 0 && _rect.xMax() >= _width && _rect.yMax() >= _height;
}

size_t TextureBytes(const DecodedPicture& _picture) {
    return _picture.surface ? size_t(_picture.surface->w) * size_t(_picture.surface->h) * 4 : 0;
}

} // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* _renderer, SdlAssets& _assets, PictureMode _mode,
                                   SDL_Surface* _target)
    : renderer_(_renderer), assets_(_assets), mode_(_mode), target_(_target) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

DrawListRenderer::~DrawListRenderer() {
    for (auto& u : uploads_) {
        SDL_DestroyTexture(u.texture);
        assets_.Release(u.picture.key, TextureBytes(u.picture));
        assets_.Free(u.picture);
    }
    for (auto& [key, entry] : textures_) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        assets_.Release(key, entry.bytes);
    }
    for (auto& [key, entry] : runs_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
}

DrawListRenderer::FRect DrawListRenderer::ToRenderer(const Rect& _rect) const {
    return {_rect.x + shake_.x, screenHeight_ - (_rect.y + _rect.height) - shake_.y, _rect.width,
            _rect.height};
}

bool DrawListRenderer::FrameRan(uint64_t _ms) const {
    return frameStart_ != 0 &&
           SDL_GetPerformanceCounter() - frameStart_ >= SDL_GetPerformanceFrequency() * _ms / 1000;
}

bool DrawListRenderer::TextureFits(size_t _bytes) const {
    if (frameStart_ == 0) return true;
    // What making it costs the software renderer at worst: 1 ms a MiB.
    uint64_t cost = SDL_GetPerformanceFrequency() / 1000 * (_bytes >> 20);
    uint64_t until = SDL_GetPerformanceFrequency() / 1000 * NewTexturesUntilMs;
    return SDL_GetPerformanceCounter() - frameStart_ + cost <= until;
}

void DrawListRenderer::DropForgotten() {
    if (assets_.Forgets() == forgets_) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!assets_.ForgottenSince(it->second.path, forgets_)) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        assets_.Release(it->first, it->second.bytes);
        it = textures_.erase(it);
    }
    DropBackdrop(); // it may show one of them
    forgets_ = assets_.Forgets();
}

bool DrawListRenderer::Prepare() {
    DropForgotten();
    if (mode_ != PictureMode::Stream) return false;
    bool fresh = false;
    size_t budget = UploadBytesPerFrame;
    size_t made = 0;
    bool mayPutOff = !putOff_;
    putOff_ = false;
    while (budget > 0) {
        if (uploads_.empty()) {
            if (made >= NewTextureBytesPerFrame) break;
            size_t next = assets_.NextReadyBytes();
            if (next == 0) break;
            if (mayPutOff && !TextureFits(next)) {
                putOff_ = true;
                break;
            }
            auto ready = assets_.TakeReady(1);
            if (ready.empty()) break;
            Upload u{ready.front(), nullptr, 0};
            SDL_Surface* s = u.picture.surface;
            u.texture = SDL_CreateTexture(renderer_, s->format->format, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
            if (!u.texture) {
                // The renderer wants it its own way: made whole, as screenshots do.
                fresh |= missed_.erase(u.picture.key) > 0;
                AddPicture(u.picture);
                continue;
            }
            made += TextureBytes(u.picture);
            // The texture counts from now on: until the last band is up, it and the pixels both exist.
            assets_.Hold(u.picture.key, TextureBytes(u.picture));
            uploads_.push_back(std::move(u));
        }
        Upload& u = uploads_.front();
        SDL_Surface* s = u.picture.surface;
        int rows = std::clamp(int(budget / size_t(s->pitch)), 1, s->h - u.rows);
        SDL_Rect band{0, u.rows, s->w, rows};
        SDL_UpdateTexture(u.texture, &band,
                          static_cast<Uint8*>(s->pixels) + size_t(u.rows) * size_t(s->pitch), s->pitch);
        u.rows += rows;
        budget -= std::min(budget, size_t(rows) * size_t(s->pitch));
        if (u.rows < s->h) continue;
        fresh |= missed_.erase(u.picture.key) > 0;
        assets_.Release(u.picture.key, TextureBytes(u.picture)); // held again by AddPicture
        AddPicture(u.picture, u.texture);
        uploads_.erase(uploads_.begin());
    }
    EvictPictures();
    assets_.Pump();
    return fresh;
}

void DrawListRenderer::Draw(const ui::DrawList& _frame) {
    DropForgotten();
    ++frame_;
    missed_.clear();
    lastSizing_.swap(sizing_);
    sizing_.clear();
    screenHeight_ = _frame.screenHeight;
    frameWidth_ = _frame.screenWidth;
    shake_ = _frame.shakeOffset;
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);

    const size_t from = FirstDrawn(_frame);
    size_t next = ReuseBackdrop(_frame, from);
    if (next == from) {
        // Bars beside a letterboxed picture stay black; the screen itself takes the list's colour.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const Color& c = _frame.clearColor;
        if (Byte(c.r) || Byte(c.g) || Byte(c.b)) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
            SDL_FRect all{0, 0, _frame.screenWidth, _frame.screenHeight};
            SDL_RenderFillRectF(renderer_, &all);
        }
    }
    const size_t keepAt = next == from ? StillShade(_frame, from) : _frame.commands.size();
    for (size_t i = next; i < _frame.commands.size(); ++i) {
        const auto& cmd = _frame.commands[i];
        switch (cmd.kind) {
        case ui::DrawCommand::Kind::Fill:
            if (!Darken(cmd)) Fill(cmd.rect, cmd.color);
            break;
        case ui::DrawCommand::Kind::Texture:
            DrawTexture(cmd);
            break;
        case ui::DrawCommand::Kind::Text:
            DrawText(cmd);
            break;
        case ui::DrawCommand::Kind::PushClip:
            PushClip(cmd.rect);
            break;
        case ui::DrawCommand::Kind::PopClip:
            PopClip();
            break;
        }
        if (i == keepAt) KeepBackdrop(_frame, from, i);
    }
    RememberShades(_frame, from);
    SDL_RenderSetClipRect(renderer_, nullptr);
    warmNext_ = 0;
    size_t black = _frame.FirstShown();
    warmPending_ = black > 0 && mode_ == PictureMode::Stream && !WarmTexts(_frame, black);
    if (mode_ == PictureMode::Wait) EvictPictures();
    if (frame_ % 60 == 0) Evict();
}

size_t DrawListRenderer::ReuseBackdrop(const ui::DrawList& _frame, size_t _from) {
    const auto& kept = backdrop_.commands;
    SDL_Surface* target = software_ ? Pixels() : nullptr;
    bool same = !kept.empty() && target && _frame.shakeOffset == Vec2{0, 0} && backdrop_.from == _from &&
                backdrop_.clearColor == _frame.clearColor && backdrop_.width == target->w &&
                backdrop_.height == target->h && backdrop_.pitch == target->pitch &&
                _from + kept.size() <= _frame.commands.size() &&
                std::equal(kept.begin(), kept.end(), _frame.commands.begin() + std::ptrdiff_t(_from));
    if (!same) {
        DropBackdrop();
        return _from;
    }
    size_t next = _from + kept.size();
    ++stats_.backdropsReused;
    // Its pictures are on screen, through the kept picture: the budget keeps them as drawn ones.
    for (const auto& key : backdrop_.pictures)
        if (auto it = textures_.find(key); it != textures_.end()) it->second.lastUsed = frame_;
    // A shade straight over it (a fade) is drawn from the kept picture in the same pass.
    if (next < _frame.commands.size() && Darken(_frame.commands[next], backdrop_.pixels.data()))
        return next + 1;
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
        DropBackdrop();
        return _from;
    }
    std::memcpy(target->pixels, backdrop_.pixels.data(), backdrop_.pixels.size());
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return next;
}

size_t DrawListRenderer::StillShade(const ui::DrawList& _frame, size_t _from) const {
    size_t found = _frame.commands.size();
    if (!software_ || _frame.shakeOffset != Vec2{0, 0} || lastFrom_ != _from) return found;
    int depth = 0;
    for (size_t i = _from, k = 0; i < _frame.commands.size() && k < lastShades_.size(); ++i, ++k) {
        const auto& c = _frame.commands[i];
        if (!(c == lastShades_[k])) {
            // A fade over a still screen: the same commands under a shade that changes. The screen is
            // kept as it is under the shade, and each frame darkens from it in one pass.
            if (k + 1 == lastShades_.size() && depth == 0 && i > _from && IsShade(c) &&
                IsShade(lastShades_[k]))
                found = i - 1;
            break;
        }
        if (c.kind == DrawCommand::Kind::PushClip) ++depth;
        if (c.kind == DrawCommand::Kind::PopClip) --depth;
        if (depth == 0 && IsShade(c)) found = i;
    }
    return found;
}

void DrawListRenderer::RememberShades(const ui::DrawList& _frame, size_t _from) {
    lastFrom_ = _from;
    lastShades_.clear();
    if (!software_) return;
    size_t last = _frame.commands.size();
    for (size_t i = _from; i < _frame.commands.size(); ++i)
        if (IsShade(_frame.commands[i])) last = i;
    if (last < _frame.commands.size())
        lastShades_.assign(_frame.commands.begin() + std::ptrdiff_t(_from),
                           _frame.commands.begin() + std::ptrdiff_t(last) + 1);
}

void DrawListRenderer::KeepBackdrop(const ui::DrawList& _frame, size_t _from, size_t _shade) {
    // A picture still on its way would be missing from it for as long as it is reused.
    if (!missed_.empty()) return;
    SDL_Surface* target = Pixels();
    if (!target) return;
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    backdrop_.pixels.resize(size_t(target->pitch) * size_t(target->h));
    std::memcpy(backdrop_.pixels.data(), target->pixels, backdrop_.pixels.size());
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    backdrop_.commands.assign(_frame.commands.begin() + std::ptrdiff_t(_from),
                              _frame.commands.begin() + std::ptrdiff_t(_shade) + 1);
    backdrop_.pictures.clear();
    for (const auto& c : backdrop_.commands)
        if (c.kind == DrawCommand::Kind::Texture)
            backdrop_.pictures.push_back(assets_.PictureKey(c.texture, PictureWidth(c), PictureHeight(c)));
    backdrop_.from = _from;
    backdrop_.clearColor = _frame.clearColor;
    backdrop_.width = target->w, backdrop_.height = target->h, backdrop_.pitch = target->pitch;
}

void DrawListRenderer::DropBackdrop() {
    if (backdrop_.commands.empty()) return;
    backdrop_ = {};
}

void DrawListRenderer::Fill(const Rect& _rect, const Color& _color) {
    if (_color.a <= 0 || _rect.width <= 0 || _rect.height <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer_, _color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, Byte(_color.r), Byte(_color.g), Byte(_color.b), Byte(_color.a));
    FRect r = ToRenderer(_rect);
    SDL_FRect dst{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &dst);
}

SDL_Surface* DrawListRenderer::Target() const {
    if (!software_) return nullptr;
    if (target_) return target_;
    // A window's software renderer draws straight into the window's surface.
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

bool DrawListRenderer::IsShade(const ui::DrawCommand& _cmd) const {
    const Color& c = _cmd.color;
    if (_cmd.kind != ui::DrawCommand::Kind::Fill || Byte(c.r) || Byte(c.g) || Byte(c.b) || c.a <= 0 ||
        c.a >= 1)
        return false;
    if (CoversScreen(_cmd.rect, frameWidth_, screenHeight_)) return true;
    // Most of the screen (a dialog's dimming that leaves a banner's strip): a layer as well.
    Rect shown = _cmd.rect.Intersect({0, 0, frameWidth_, screenHeight_});
    return shown.width > 0 && shown.height > 0 &&
           shown.width * shown.height >= 0.75f * frameWidth_ * screenHeight_;
}

SDL_Surface* DrawListRenderer::Pixels() const {
    SDL_Surface* target = Target();
    // Four bytes a pixel with any alpha in the top byte, which is kept.
    if (!target || target->format->BytesPerPixel != 4 ||
        (target->format->Amask && target->format->Amask != 0xFF000000u))
        return nullptr;
    return target;
}

bool DrawListRenderer::Darken(const ui::DrawCommand& _cmd, const uint8_t* _from) {
    if (!software_ || !clips_.empty() || shake_.x != 0 || shake_.y != 0 || !IsShade(_cmd)) return false;
    SDL_Surface* target = Pixels();
    if (!target) return false;
    const int width = target->w, height = target->h, pitch = target->pitch;
    // The pixels it covers. Over the whole screen: the whole surface (the letterbox bars are black and
    // stay so). Over part of it: only where the surface is the screen pixel for pixel, and on whole
    // pixels, so that the rows and columns are the ones SDL's fill takes.
    int x0 = 0, y0 = 0, x1 = width, y1 = height;
    if (!CoversScreen(_cmd.rect, frameWidth_, screenHeight_)) {
        if (width != int(frameWidth_) || height != int(screenHeight_)) return false;
        FRect r = ToRenderer(_cmd.rect);
        if (r.x != std::floor(r.x) || r.y != std::floor(r.y) || r.w != std::floor(r.w) ||
            r.h != std::floor(r.h))
            return false;
        x0 = std::clamp(int(r.x), 0, width), x1 = std::clamp(int(r.x + r.w), 0, width);
        y0 = std::clamp(int(r.y), 0, height), y1 = std::clamp(int(r.y + r.h), 0, height);
    }
    SDL_RenderFlush(renderer_); // what lies under it is drawn first
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
    // As SDL blends black: each colour times (255 - a) / 255.
    const uint32_t keep = 255u - Byte(_cmd.color.a);
    auto* pixels = static_cast<uint8_t*>(target->pixels);
    const size_t rowBytes = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(pitch));
        const auto* from =
            _from ? reinterpret_cast<const uint32_t*>(_from + size_t(y) * size_t(pitch)) : nullptr;
        if (y < y0 || y >= y1 || x1 <= x0) {
            if (from) std::memcpy(row, from, rowBytes);
            continue;
        }
        if (from) {
            std::memcpy(row, from, size_t(x0) * 4);
            std::memcpy(row + x1, from + x1, size_t(width - x1) * 4);
            DarkenRowFrom(from + x0, row + x0, x1 - x0, keep);
        } else {
            DarkenRow(row + x0, x1 - x0, keep);
        }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    ++stats_.shadesDarkened;
    return true;
}

size_t DrawListRenderer::FirstDrawn(const ui::DrawList& _frame) {
    size_t from = _frame.FirstShown();
    if (_frame.shakeOffset.x != 0 || _frame.shakeOffset.y != 0) return from;
    int depth = 0;
    for (size_t i = 0; i < _frame.commands.size(); ++i) {
        const auto& c = _frame.commands[i];
        if (c.kind == DrawCommand::Kind::PushClip) ++depth;
        if (c.kind == DrawCommand::Kind::PopClip) --depth;
        if (i <= from || depth != 0 || c.kind != DrawCommand::Kind::Texture || Byte(c.color.a) != 255 ||
            c.uv != Rect{0, 0, 1, 1} || !CoversScreen(c.rect, _frame.screenWidth, _frame.screenHeight))
            continue;
        // Only a picture already here and known to be opaque; one on its way hides nothing yet, unless
        // it is drawn from the same picture at another size meanwhile.
        std::string key = assets_.PictureKey(c.texture, PictureWidth(c), PictureHeight(c));
        auto it = textures_.find(key);
        const Cached* drawn = it != textures_.end()                                  ? &it->second
                              : mode_ == PictureMode::Stream && !assets_.Failed(key) ? StandIn(c.texture)
                                                                                     : nullptr;
        if (drawn && drawn->texture && drawn->opaque) from = i;
    }
    return from;
}

void DrawListRenderer::Placeholder(const Rect& _rect) {
    // Loud on purpose: a missing picture should be seen, not guessed at.
    Fill(_rect, Color(1, 0, 1, 0.6f));
    float t = std::max(2.f, std::min(_rect.width, _rect.height) * 0.05f);
    Fill({_rect.x, _rect.y, _rect.width, t}, Color::Black());
    Fill({_rect.x, _rect.yMax() - t, _rect.width, t}, Color::Black());
    Fill({_rect.x, _rect.y, t, _rect.height}, Color::Black());
    Fill({_rect.xMax() - t, _rect.y, t, _rect.height}, Color::Black());
}

DrawListRenderer::Cached* DrawListRenderer::AddPicture(DecodedPicture& _picture, SDL_Texture* _uploaded) {
    auto it = textures_.find(_picture.key);
    if (it != textures_.end() && _uploaded) SDL_DestroyTexture(_uploaded);
    if (it == textures_.end()) {
        Cached entry;
        entry.path = _picture.path;
        if (_picture.surface) {
            entry.texture = _uploaded ? _uploaded : SDL_CreateTextureFromSurface(renderer_, _picture.surface);
            entry.width = _picture.surface->w;
            entry.height = _picture.surface->h;
            entry.opaque = _picture.opaque;
            entry.bytes = TextureBytes(_picture);
        }
        if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        ++stats_.texturesMade;
        // New counts as just drawn: it is what a frame is waiting for, or the scene's next view.
        entry.lastUsed = frame_;
        assets_.Hold(_picture.key, entry.bytes);
        it = textures_.emplace(_picture.key, entry).first;
    }
    assets_.Free(_picture);
    return &it->second;
}

DrawListRenderer::Cached* DrawListRenderer::Picture(const std::string& _path, int _width, int _height) {
    std::string key = assets_.PictureKey(_path, _width, _height);
    auto it = textures_.find(key);
    if (it == textures_.end() && mode_ == PictureMode::Wait) {
        DecodedPicture decoded = assets_.DecodeNow(_path, _width, _height);
        if (decoded.surface) {
            AddPicture(decoded);
            it = textures_.find(key);
        }
    }
    if (it != textures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    if (mode_ == PictureMode::Wait || assets_.Failed(key) || assets_.PictureFile(_path).empty())
        return nullptr;
    // On its way: drawn the frame it comes. Meanwhile the same picture at another size will do.
    missed_.insert(key);
    ++stats_.picturesMissed;
    Cached* stand_in = StandIn(_path);
    if (stand_in) stand_in->lastUsed = frame_;
    bool uploading = std::any_of(uploads_.begin(), uploads_.end(),
                                 [&](const Upload& _u) { return _u.picture.key == key; });
    if (uploading) return stand_in;
    // A picture growing or shrinking on screen is drawn from the size held until its size holds from
    // one frame to the next: each step of it rasterised on the way would be a picture decoded, made a
    // texture and thrown away, several at once in memory (a still zoomed past the screen: 15 MiB each).
    PutOff wanted{key, _path, _width, _height};
    if (stand_in && std::find(lastSizing_.begin(), lastSizing_.end(), wanted) == lastSizing_.end()) {
        if (std::find(sizing_.begin(), sizing_.end(), wanted) == sizing_.end()) sizing_.push_back(wanted);
        ++stats_.sizesPutOff;
        return stand_in;
    }
    assets_.Request(_path, _width, _height);
    return stand_in;
}

DrawListRenderer::Cached* DrawListRenderer::StandIn(const std::string& _path) {
    Cached* best = nullptr;
    for (auto& [key, entry] : textures_)
        if (entry.path == _path && entry.texture && (!best || entry.width > best->width)) best = &entry;
    return best;
}

void DrawListRenderer::RequestSettled() {
    for (const auto& p : sizing_)
        if (!textures_.count(p.key)) assets_.Request(p.path, p.width, p.height);
    sizing_.clear();
}

void DrawListRenderer::EvictPictures() {
    size_t budget = assets_.BudgetBytes();
    size_t held = assets_.ResidentBytes() + assets_.StagedBytes();
    size_t over = held > budget ? held - budget : 0;
    size_t room = assets_.PrefetchShortfall();
    if (!over && !room) return;
    struct Candidate {
        bool scene;
        uint64_t lastUsed;
        std::string key;
    };
    std::vector<Candidate> candidates;
    for (auto& [key, entry] : textures_)
        if (entry.lastUsed != frame_ || frame_ == 0) // what the shown frame draws stays
            candidates.push_back({assets_.IsScenePicture(key), entry.lastUsed, key});
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.scene != b.scene ? !a.scene : a.lastUsed < b.lastUsed;
    });
    for (auto& c : candidates) {
        // Room for a prefetch is made only from other scenes' pictures.
        if (c.scene ? !over : !over && !room) break;
        if (c.scene && !warnedBudget_) {
            warnedBudget_ = true;
            Log::Warning("pictures: the scene's pictures pass the budget of " + std::to_string(budget >> 20) +
                         " MiB");
        }
        auto it = textures_.find(c.key);
        size_t bytes = it->second.bytes;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        assets_.Release(c.key, bytes);
        textures_.erase(it);
        ++stats_.texturesEvicted;
        over -= std::min(over, bytes);
        room -= std::min(room, bytes);
    }
}

int DrawListRenderer::PictureWidth(const ui::DrawCommand& _cmd) {
    return int(std::ceil(_cmd.rect.width / std::max(0.01f, _cmd.uv.width)));
}

int DrawListRenderer::PictureHeight(const ui::DrawCommand& _cmd) {
    return int(std::ceil(_cmd.rect.height / std::max(0.01f, _cmd.uv.height)));
}

void DrawListRenderer::DrawTexture(const ui::DrawCommand& _cmd) {
    if (_cmd.color.a <= 0 || _cmd.rect.width <= 0 || _cmd.rect.height <= 0) return;
    int w = PictureWidth(_cmd), h = PictureHeight(_cmd);
    Cached* tex = Picture(_cmd.texture, w, h);
    if (tex && !tex->rescaled && (tex->width != w || tex->height != h) &&
        !missed_.count(assets_.PictureKey(_cmd.texture, w, h)))
        Rescale(*tex, _cmd);
    if (!tex) {
        // A picture on its way is not drawn yet; a missing or unreadable one is shown as such.
        std::string key = assets_.PictureKey(_cmd.texture, w, h);
        if (mode_ == PictureMode::Wait || !missed_.count(key)) Placeholder(_cmd.rect);
        return;
    }
    SDL_SetTextureColorMod(tex->texture, Byte(_cmd.color.r), Byte(_cmd.color.g), Byte(_cmd.color.b));
    SDL_SetTextureAlphaMod(tex->texture, Byte(_cmd.color.a));
    // An opaque picture drawn opaque is a plain copy: much cheaper for the software renderer.
    bool copy = tex->opaque && Byte(_cmd.color.a) == 255;
    SDL_SetTextureBlendMode(tex->texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // uv is y upward within the picture; SDL's source rows run downward.
    SDL_Rect src{int(std::lround(_cmd.uv.x * tex->width)),
                 int(std::lround((1 - _cmd.uv.y - _cmd.uv.height) * tex->height)),
                 int(std::lround(_cmd.uv.width * tex->width)),
                 int(std::lround(_cmd.uv.height * tex->height))};
    FRect r = ToRenderer(_cmd.rect);
    SDL_FRect dst{r.x, r.y, r.w, r.h};
    if (software_ && !CropToTarget(src, dst)) return;
    SDL_RenderCopyF(renderer_, tex->texture, &src, &dst);
}

bool DrawListRenderer::CropToTarget(SDL_Rect& _src, SDL_FRect& _dst) {
    // The destination in whole pixels, as the software renderer takes it (each cut towards zero).
    const int dx = int(_dst.x), dy = int(_dst.y), dw = int(_dst.w), dh = int(_dst.h);
    // Not scaled: blitted and clipped in place.
    if (_src.w <= 0 || _src.h <= 0 || dw <= 0 || dh <= 0 || (_src.w == dw && _src.h == dh)) return true;
    // The screen, in the list's pixels (a window's renderer scales it to the window).
    int width = int(frameWidth_), height = int(screenHeight_);
    if (target_) width = std::min(width, target_->w), height = std::min(height, target_->h);
    const int x0 = std::max(dx, 0), y0 = std::max(dy, 0);
    const int x1 = std::min(dx + dw, width), y1 = std::min(dy + dh, height);
    if (x0 == dx && y0 == dy && x1 == dx + dw && y1 == dy + dh) return true;
    if (x1 <= x0 || y1 <= y0) return false;
    // The source under the part shown, to the nearest whole pixel (as SDL clips a scaled blit).
    const double sx = double(_src.w) / dw, sy = double(_src.h) / dh;
    auto column = [&](int _x) { return _src.x + int(std::lround((_x - dx) * sx)); };
    auto row = [&](int _y) { return _src.y + int(std::lround((_y - dy) * sy)); };
    const int u0 = column(x0), u1 = std::min(std::max(column(x1), u0 + 1), _src.x + _src.w);
    const int v0 = row(y0), v1 = std::min(std::max(row(y1), v0 + 1), _src.y + _src.h);
    if (u1 <= u0 || v1 <= v0) return false;
    _src = {u0, v0, u1 - u0, v1 - v0};
    _dst = {float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
    ++stats_.picturesCropped;
    return true;
}

void DrawListRenderer::Rescale(Cached& _picture, const ui::DrawCommand& _cmd) {
    // SVGs are rasterised a little larger than drawn (sizes step by 64 pixels), and the software
    // renderer scales such a picture through scratch copies of it on every draw (a full-screen one:
    // megabytes made, zeroed and given back each frame). A whole picture drawn at whole pixels is
    // scaled once, by the same renderer, and kept at that size: what every later frame would draw.
    // Once: a picture whose size changes as it is drawn (a growing one) is scaled as before after that.
    _picture.rescaled = true;
    const int w = int(_cmd.rect.width), h = int(_cmd.rect.height);
    if (!software_ || _cmd.uv != Rect{0, 0, 1, 1} || float(w) != _cmd.rect.width ||
        float(h) != _cmd.rect.height || w <= 0 || h <= 0 || _picture.width < w || _picture.height < h ||
        _picture.width - w >= SvgStepPixels || _picture.height - h >= SvgStepPixels)
        return;
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    Uint32 format = 0;
    if (SDL_GetTextureScaleMode(_picture.texture, &mode) != 0 || mode != SDL_ScaleModeLinear ||
        SDL_QueryTexture(_picture.texture, &format, nullptr, nullptr, nullptr) != 0)
        return;
    SDL_Texture* scaled = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!scaled) return;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_RenderFlush(renderer_);
    bool made = SDL_SetRenderTarget(renderer_, scaled) == 0;
    if (made) {
        SDL_SetTextureBlendMode(_picture.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(_picture.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(_picture.texture, 255);
        made = SDL_RenderCopy(renderer_, _picture.texture, nullptr, nullptr) == 0;
        SDL_RenderFlush(renderer_);
        SDL_SetRenderTarget(renderer_, previous);
        ApplyClip(); // a target of its own came with a clip of its own
    }
    if (!made) {
        SDL_DestroyTexture(scaled);
        return;
    }
    SDL_SetTextureScaleMode(scaled, mode);
    SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
    SDL_DestroyTexture(_picture.texture);
    size_t bytes = size_t(w) * size_t(h) * 4;
    for (auto& [key, entry] : textures_)
        if (&entry == &_picture) assets_.Release(key, _picture.bytes), assets_.Hold(key, bytes);
    _picture.texture = scaled;
    _picture.width = w, _picture.height = h, _picture.bytes = bytes;
    ++stats_.picturesRescaled;
}

DrawListRenderer::Cached* DrawListRenderer::TextRun(const std::string& _line, int _size,
                                                    const Color& _color) {
    // The colour is baked into the run (a colour-modulated blend costs the software renderer dearly);
    // alpha stays a per-draw factor, so fades reuse the run.
    SDL_Color ink{Byte(_color.r), Byte(_color.g), Byte(_color.b), 255};
    std::string key = std::to_string(_size) + '|' + std::to_string(ink.r) + ',' + std::to_string(ink.g) +
                      ',' + std::to_string(ink.b) + '|' + _line;
    auto it = runs_.find(key);
    if (it == runs_.end()) {
        Cached entry;
        if (TTF_Font* font = assets_.Font(_size)) {
            if (SDL_Surface* s = FontLib()->RenderUTF8_Blended(font, _line.c_str(), ink)) {
                entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
                entry.width = s->w;
                entry.height = s->h;
                SDL_FreeSurface(s);
                if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            }
        }
        ++stats_.textRunsRendered;
        it = runs_.emplace(std::move(key), entry).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
}

const DrawListRenderer::Layout& DrawListRenderer::LayoutOf(const ui::DrawCommand& _cmd, int _size) {
    float maxWidth = _cmd.style.wrap ? _cmd.rect.width : 0;
    std::string key = std::to_string(_cmd.style.fontSize) + '|' + std::to_string(maxWidth) + '|' +
                      std::to_string(_cmd.style.lineSpacing) + '|' + _cmd.text;
    auto it = layouts_.find(key);
    if (it == layouts_.end()) {
        // Lines are measured at the exact (scaled) size, so a text breaks the same on every screen;
        // the glyphs are drawn at the whole size below it and so never outgrow the measure.
        float scale = _cmd.style.fontSize / float(_size);
        Layout layout;
        float lineHeight = 0;
        if (TTF_Font* font = assets_.Font(_size)) lineHeight = float(FontLib()->FontHeight(font)) * scale;
        layout.result = ui::LayoutText(_cmd.text, maxWidth, lineHeight, _cmd.style.lineSpacing,
                                       [&](char32_t _cp) { return assets_.Advance(_size, _cp) * scale; });
        it = layouts_.emplace(std::move(key), std::move(layout)).first;
    }
    it->second.lastUsed = frame_;
    return it->second;
}

int DrawListRenderer::RunSize(const ui::DrawCommand& _cmd) {
    return std::max(1, int(std::floor(_cmd.style.fontSize + 0.01f)));
}

bool DrawListRenderer::WarmTexts(const ui::DrawList& _frame, size_t _end) {
    const Uint64 start = SDL_GetPerformanceCounter();
    const Uint64 budget = SDL_GetPerformanceFrequency() / 1000 * WarmMsPerFrame;
    _end = std::min(_end, _frame.commands.size());
    for (; warmNext_ < _end; ++warmNext_) {
        if (SDL_GetPerformanceCounter() - start >= budget || FrameRan(WarmTextsUntilMs)) return false;
        const auto& cmd = _frame.commands[warmNext_];
        if (cmd.kind != ui::DrawCommand::Kind::Text || cmd.text.empty() || cmd.color.a <= 0) continue;
        int size = RunSize(cmd);
        if (!assets_.Font(size)) return true;
        for (const auto& line : LayoutOf(cmd, size).result.lines)
            if (!line.text.empty()) TextRun(line.text, size, cmd.color);
    }
    return true;
}

void DrawListRenderer::WarmHidden(const ui::DrawList& _frame) {
    if (mode_ != PictureMode::Stream) return;
    RequestSettled();
    if (!warmPending_) return;
    warmPending_ = !WarmTexts(_frame, _frame.FirstShown());
}

void DrawListRenderer::DrawText(const ui::DrawCommand& _cmd) {
    if (_cmd.text.empty() || _cmd.color.a <= 0) return;
    int size = RunSize(_cmd);
    if (!assets_.Font(size)) return;
    const Layout& layout = LayoutOf(_cmd, size);
    const auto& lines = layout.result.lines;

    using A = ui::TextAnchor;
    A a = _cmd.style.alignment;
    int column = (a == A::UpperLeft || a == A::MiddleLeft || a == A::LowerLeft)         ? 0
                 : (a == A::UpperCenter || a == A::MiddleCenter || a == A::LowerCenter) ? 1
                                                                                        : 2;
    int row = (a == A::UpperLeft || a == A::UpperCenter || a == A::UpperRight)      ? 0
              : (a == A::MiddleLeft || a == A::MiddleCenter || a == A::MiddleRight) ? 1
                                                                                    : 2;
    FRect box = ToRenderer(_cmd.rect);
    float top = box.y;
    if (row == 1) top = box.y + (box.h - layout.result.height) * 0.5f;
    if (row == 2) top = box.y + box.h - layout.result.height;

    if (_cmd.style.clip) PushClip(_cmd.rect);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text.empty()) continue;
        float y = std::round(top + layout.result.linePitch * float(i));
        if (y > screenHeight_ || y + layout.result.linePitch < -layout.result.height) continue;
        Cached* run = TextRun(lines[i].text, size, _cmd.color);
        if (!run) continue;
        float x = box.x;
        if (column == 1) x = box.x + (box.w - float(run->width)) * 0.5f;
        if (column == 2) x = box.x + box.w - float(run->width);
        SDL_SetTextureAlphaMod(run->texture, Byte(_cmd.color.a));
        SDL_Rect dst{int(std::lround(x)), int(y), run->width, run->height};
        SDL_RenderCopy(renderer_, run->texture, nullptr, &dst);
    }
    if (_cmd.style.clip) PopClip();
}

void DrawListRenderer::PushClip(const Rect& _rect) {
    Rect shaken{_rect.x, _rect.y, _rect.width, _rect.height};
    clips_.push_back(clips_.empty() ? shaken : clips_.back().Intersect(shaken));
    ApplyClip();
}

void DrawListRenderer::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

void DrawListRenderer::ApplyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    FRect r = ToRenderer(clips_.back());
    int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
    int x1 = int(std::ceil(r.x + r.w)), y1 = int(std::ceil(r.y + r.h));
    // SDL reads an empty clip rectangle as "no clipping"; a one-pixel rectangle off screen clips all.
    SDL_Rect clip = (x1 > x0 && y1 > y0) ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{-10, -10, 1, 1};
    SDL_RenderSetClipRect(renderer_, &clip);
}

void DrawListRenderer::Evict() {
    // Pictures go by the budget; text runs are cheap to make again and go when unused.
    for (auto it = runs_.begin(); it != runs_.end();) {
        if (frame_ - it->second.lastUsed > KeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = runs_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = layouts_.begin(); it != layouts_.end();)
        it = frame_ - it->second.lastUsed > KeepFrames ? layouts_.erase(it) : std::next(it);
}

} // namespace engine::sdl
