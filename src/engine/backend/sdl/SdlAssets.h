#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

// Decoded pictures and fonts, shared by every renderer of the program (the window's and the one
// that draws screenshots). Renderers keep their own textures made from these.
class SdlAssets {
  public:
    // _fontPath empty: ask fontconfig for IPA Gothic (any Japanese sans face will do).
    SdlAssets(std::string _contentRoot, std::string _fontPath);
    ~SdlAssets();
    SdlAssets(const SdlAssets&) = delete;
    SdlAssets& operator=(const SdlAssets&) = delete;

    const std::string& ContentRoot() const { return contentRoot_; }

    // The picture at an asset path (.png or .svg; extension optional). SVGs are rasterised at the size
    // asked for (rounded up, so a picture that grows a little is not redrawn every frame). None for a
    // missing or unreadable picture, logged once per path. The surface stays owned by the cache.
    SDL_Surface* Picture(const std::string& _assetPath, int _width, int _height);
    // Cache key of the surface Picture() returns for that request.
    std::string PictureKey(const std::string& _assetPath, int _width, int _height) const;

    // The font at a pixel size; none (logged once) when no font could be opened.
    TTF_Font* Font(int _pixelSize);
    float Advance(int _pixelSize, char32_t _cp);
    const std::string& FontFile() const { return fontFile_; }

  private:
    struct Picture_ {
        SDL_Surface* surface = nullptr;
        bool svg = false;
    };
    std::string ResolveFont(const std::string& _setting);
    bool IsSvg(const std::string& _file) const;

    std::string contentRoot_;
    std::string fontFile_;
    bool fontFailed_ = false;
    std::map<std::string, SDL_Surface*> pictures_;
    std::map<std::string, std::string> files_; // asset path -> file ("" when missing)
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<uint64_t, float> advances_;
};

// The file fontconfig offers for a pattern such as "IPAGothic:lang=ja"; empty when none.
std::string FindFontFile(const std::string& _pattern);

} // namespace engine::sdl
