#include "engine/backend/sdl/SdlAssets.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/AssetFile.h"

namespace engine::sdl {

namespace {
// SVGs are rasterised in steps of this many pixels.
constexpr int SvgStep = 64;
int StepUp(int _v) {
    return std::max(SvgStep, (_v + SvgStep - 1) / SvgStep * SvgStep);
}

// SDL_ttf and SDL_image count their users, so every owner can init and quit them.
struct Libraries {
    Libraries() {
        if (TTF_Init() != 0) Log::Error(std::string("text output unavailable: ") + TTF_GetError());
        IMG_Init(IMG_INIT_PNG);
    }
    ~Libraries() {
        IMG_Quit();
        TTF_Quit();
    }
};
} // namespace

std::string FindFontFile(const std::string& _pattern) {
    // A configuration of our own, given back after the lookup: fontconfig's global one is never freed.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string file;
    if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(_pattern.c_str()))) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return file;
}

SdlAssets::SdlAssets(std::string _contentRoot, std::string _fontPath)
    : contentRoot_(std::move(_contentRoot)) {
    static Libraries libraries; // lives to the end of the program, after every cache is gone
    fontFile_ = ResolveFont(_fontPath);
}

SdlAssets::~SdlAssets() {
    for (auto& [key, surface] : pictures_)
        SDL_FreeSurface(surface);
    for (auto& [size, font] : fonts_)
        TTF_CloseFont(font);
}

std::string SdlAssets::ResolveFont(const std::string& _setting) {
    if (!_setting.empty()) {
        if (SDL_RWops* probe = SDL_RWFromFile(_setting.c_str(), "rb")) {
            SDL_RWclose(probe);
            return _setting;
        }
        Log::Error("font not found: [" + _setting + "], asking fontconfig");
    }
    std::string found = FindFontFile("IPAGothic:lang=ja");
    if (found.empty()) Log::Error("no font found for Japanese text: texts are not drawn");
    return found;
}

bool SdlAssets::IsSvg(const std::string& _file) const {
    auto dot = _file.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = _file.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".svg";
}

std::string SdlAssets::PictureKey(const std::string& _assetPath, int _width, int _height) const {
    auto file = files_.find(_assetPath);
    if (file != files_.end() && IsSvg(file->second))
        return _assetPath + "@" + std::to_string(StepUp(_width)) + "x" + std::to_string(StepUp(_height));
    return _assetPath;
}

SDL_Surface* SdlAssets::Picture(const std::string& _assetPath, int _width, int _height) {
    auto file = files_.find(_assetPath);
    if (file == files_.end()) {
        std::string resolved = platform::ResolveAssetFile(contentRoot_, _assetPath, {".png", ".svg"});
        if (resolved.empty()) Log::Warning("picture not found: [" + _assetPath + "]");
        file = files_.emplace(_assetPath, resolved).first;
    }
    if (file->second.empty()) return nullptr;
    std::string key = PictureKey(_assetPath, _width, _height);
    auto cached = pictures_.find(key);
    if (cached != pictures_.end()) return cached->second;

    SDL_Surface* surface = nullptr;
    if (IsSvg(file->second)) {
        if (SDL_RWops* rw = SDL_RWFromFile(file->second.c_str(), "rb")) {
            surface = IMG_LoadSizedSVG_RW(rw, StepUp(_width), StepUp(_height));
            SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(file->second.c_str());
    }
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    if (!surface) Log::Warning("picture unreadable: [" + file->second + "] " + IMG_GetError());
    // A failed picture is cached as none too, so it is reported once.
    pictures_[key] = surface;
    return surface;
}

TTF_Font* SdlAssets::Font(int _pixelSize) {
    if (fontFile_.empty()) return nullptr;
    _pixelSize = std::clamp(_pixelSize, 1, 1000);
    auto it = fonts_.find(_pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), _pixelSize);
    if (!font) {
        if (!fontFailed_) Log::Error("font unreadable: [" + fontFile_ + "] " + TTF_GetError());
        fontFailed_ = true;
    } else {
        // Lines are measured per character; kerning would make the drawn run differ from the measure.
        TTF_SetFontKerning(font, 0);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    fonts_[_pixelSize] = font;
    return font;
}

float SdlAssets::Advance(int _pixelSize, char32_t _cp) {
    uint64_t key = (uint64_t(uint32_t(_pixelSize)) << 32) | _cp;
    auto it = advances_.find(key);
    if (it != advances_.end()) return it->second;
    float advance = 0;
    if (TTF_Font* font = Font(_pixelSize)) {
        int minx, maxx, miny, maxy, adv = 0;
        if (TTF_GlyphMetrics32(font, Uint32(_cp), &minx, &maxx, &miny, &maxy, &adv) == 0)
            advance = float(adv);
    }
    advances_[key] = advance;
    return advance;
}

} // namespace engine::sdl
