/*
 * Ties four C libraries (SDL_image, SDL_ttf, SDL_mixer and fontconfig) to tables of function
 * pointers, looked up by file name and symbol name. Each library has one function that owns its
 * SharedTable, built from a message, candidate file names, a binding step and, for pictures and
 * text, hooks that start and stop the library. The functions outside the unnamed namespace forward
 * to those tables. They can be called in any order, since a table is constructed by whichever call
 * reaches it first.
 */
#include "engine/backend/sdl/SdlLibraries.h"

#include <SDL.h>

namespace engine::sdl {

namespace {

using platform::SharedTable;
using platform::SymbolBinder;

// The static local is constructed once even if threads race to the first call. It is never
// deleted, so no destructor runs at exit and the reference stays valid for other statics that are
// torn down late.
SharedTable<ImageLibrary>& ImageTable() {
    // SDL_image and SDL_ttf count their users; this one init lasts to the end of the program.
    static auto* table = new SharedTable<ImageLibrary>(
        "no pictures: SDL_image", {"libSDL2_image-2.0.so.0", "libSDL2_image.so"},
        [](SymbolBinder& _bind, ImageLibrary& _t) {
            // The string must be the library's exact exported C name: the compiler can't check it
            // against the field beside it. A new function needs both a field in the struct and a
            // line here.
            _bind(_t.Init, "IMG_Init");
            _bind(_t.Quit, "IMG_Quit");
            _bind(_t.Load, "IMG_Load");
            _bind(_t.LoadSizedSVG_RW, "IMG_LoadSizedSVG_RW");
            _bind(_t.SavePNG, "IMG_SavePNG");
        },
        [](const ImageLibrary& _t, std::string&) {
            // IMG_Init's result is a mask of the formats it readied. It is not consulted, so this
            // hook reports success whatever the mask holds.
            _t.Init(IMG_INIT_PNG);
            return true;
        },
        [](const ImageLibrary& _t) { _t.Quit(); });
    return *table;
}

SharedTable<FontLibrary>& FontTable() {
    static auto* table = new SharedTable<FontLibrary>(
        "no text: SDL_ttf", {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"},
        [](SymbolBinder& _bind, FontLibrary& _t) {
            _bind(_t.Init, "TTF_Init");
            _bind(_t.Quit, "TTF_Quit");
            _bind(_t.OpenFont, "TTF_OpenFont");
            _bind(_t.CloseFont, "TTF_CloseFont");
            _bind(_t.SetFontKerning, "TTF_SetFontKerning");
            _bind(_t.SetFontHinting, "TTF_SetFontHinting");
            _bind(_t.GlyphMetrics32, "TTF_GlyphMetrics32");
            _bind(_t.FontHeight, "TTF_FontHeight");
            _bind(_t.RenderUTF8_Blended, "TTF_RenderUTF8_Blended");
        },
        [](const FontLibrary& _t, std::string& _why) {
            // TTF_Init returns 0 on success, unlike IMG_Init's mask, so here a failed start is
            // reported as false with a reason.
            if (_t.Init() == 0) return true;
            // SDL_ttf keeps its error text in SDL's own error slot, so no separate symbol has to
            // be bound for it.
            _why = SDL_GetError();
            return false;
        },
        [](const FontLibrary& _t) { _t.Quit(); });
    return *table;
}

SharedTable<MixerLibrary>& MixerTable() {
    // No start or stop hook is given: Mix_Init and Mix_OpenAudio are only bound here, and calling
    // them is left to the table's users.
    static auto* table =
        new SharedTable<MixerLibrary>("no sound: SDL_mixer", {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"},
                                      [](SymbolBinder& _bind, MixerLibrary& _t) {
                                          _bind(_t.Init, "Mix_Init");
                                          _bind(_t.Quit, "Mix_Quit");
                                          _bind(_t.OpenAudio, "Mix_OpenAudio");
                                          _bind(_t.CloseAudio, "Mix_CloseAudio");
                                          _bind(_t.QuerySpec, "Mix_QuerySpec");
                                          _bind(_t.AllocateChannels, "Mix_AllocateChannels");
                                          _bind(_t.HookMusic, "Mix_HookMusic");
                                          _bind(_t.LoadWAV, "Mix_LoadWAV");
                                          _bind(_t.FreeChunk, "Mix_FreeChunk");
                                          _bind(_t.PlayChannel, "Mix_PlayChannel");
                                          _bind(_t.HaltChannel, "Mix_HaltChannel");
                                          _bind(_t.Volume, "Mix_Volume");
                                          _bind(_t.Pause, "Mix_Pause");
                                          _bind(_t.Resume, "Mix_Resume");
                                          _bind(_t.Playing, "Mix_Playing");
                                      });
    return *table;
}

SharedTable<FontconfigLibrary>& FontconfigTable() {
    // Bound without hooks as well: the configuration comes from calling InitLoadConfigAndFonts
    // through the table, and ConfigDestroy is there to release it.
    static auto* table = new SharedTable<FontconfigLibrary>(
        "no font lookup: fontconfig", {"libfontconfig.so.1", "libfontconfig.so"},
        [](SymbolBinder& _bind, FontconfigLibrary& _t) {
            _bind(_t.InitLoadConfigAndFonts, "FcInitLoadConfigAndFonts");
            _bind(_t.ConfigDestroy, "FcConfigDestroy");
            _bind(_t.NameParse, "FcNameParse");
            _bind(_t.ConfigSubstitute, "FcConfigSubstitute");
            _bind(_t.DefaultSubstitute, "FcDefaultSubstitute");
            _bind(_t.FontMatch, "FcFontMatch");
            _bind(_t.PatternGetString, "FcPatternGetString");
            _bind(_t.PatternDestroy, "FcPatternDestroy");
        });
    return *table;
}

} // namespace

const ImageLibrary* ImageLib() {
    return ImageTable().Get();
}

const FontLibrary* FontLib() {
    return FontTable().Get();
}

const MixerLibrary* MixerLib() {
    return MixerTable().Get();
}

// Uses the same table as MixerLib, so the two share one set of pointers and differ only in the
// getter they go through.
const MixerLibrary* MixerQuietly() {
    return MixerTable().GetQuietly();
}

const FontconfigLibrary* FontconfigLib() {
    return FontconfigTable().Get();
}

const FontconfigLibrary* FontconfigQuietly() {
    return FontconfigTable().GetQuietly();
}

// Covers pictures and text only; the mixer and fontconfig tables are not touched until one of
// their own functions is called.
void LoadLibrariesAhead() {
    ImageTable().Preload();
    FontTable().Preload();
}

} // namespace engine::sdl
