#pragma once
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "engine/platform/SharedLibrary.h"

namespace engine::sdl {

// SDL_image, SDL_ttf, SDL_mixer and fontconfig are opened when first needed, not linked: linked, they bring
// some forty shared libraries of codecs, synthesisers and text shapers that are all loaded before main, and
// the window's first frame would wait for every one. They are tables of the one library loader
// (engine/platform/SharedLibrary.h): each is filled once (safely from any thread) and is none, with one log
// line, when its library, one of its functions or its start is missing; the libraries stay loaded to the
// end of the program.

struct ImageLibrary {
    decltype(&IMG_Init) Init;
    decltype(&IMG_Quit) Quit;
    decltype(&IMG_Load) Load;
    decltype(&IMG_LoadSizedSVG_RW) LoadSizedSVG_RW;
    decltype(&IMG_SavePNG) SavePNG;
};
const ImageLibrary* ImageLib();

struct FontLibrary {
    decltype(&TTF_Init) Init;
    decltype(&TTF_Quit) Quit;
    decltype(&TTF_OpenFont) OpenFont;
    decltype(&TTF_CloseFont) CloseFont;
    decltype(&TTF_SetFontKerning) SetFontKerning;
    decltype(&TTF_SetFontHinting) SetFontHinting;
    decltype(&TTF_GlyphMetrics32) GlyphMetrics32;
    decltype(&TTF_FontHeight) FontHeight;
    decltype(&TTF_RenderUTF8_Blended) RenderUTF8_Blended;
};
const FontLibrary* FontLib();

struct MixerLibrary {
    decltype(&Mix_Init) Init;
    decltype(&Mix_Quit) Quit;
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_HookMusic) HookMusic;
    decltype(&Mix_LoadWAV) LoadWAV;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_Pause) Pause;
    decltype(&Mix_Resume) Resume;
    decltype(&Mix_Playing) Playing;
};
const MixerLibrary* MixerLib();
// The same table filled without a word, on any thread (the first MixerLib() then says why it is none).
const MixerLibrary* MixerQuietly();

struct FontconfigLibrary {
    decltype(&FcInitLoadConfigAndFonts) InitLoadConfigAndFonts;
    decltype(&FcConfigDestroy) ConfigDestroy;
    decltype(&FcNameParse) NameParse;
    decltype(&FcConfigSubstitute) ConfigSubstitute;
    decltype(&FcDefaultSubstitute) DefaultSubstitute;
    decltype(&FcFontMatch) FontMatch;
    decltype(&FcPatternGetString) PatternGetString;
    decltype(&FcPatternDestroy) PatternDestroy;
};
const FontconfigLibrary* FontconfigLib();
// The same fontconfig table, filled without a word on any thread; none when anything is missing (the
// main thread's first FontconfigLib() then says why).
const FontconfigLibrary* FontconfigQuietly();

// Opens SDL_image and SDL_ttf, and says nothing (for a thread other than the main one): their first use
// then finds them loaded instead of waiting for them and the thirty-odd libraries they bring. The tables
// are still filled, and any fault logged, by that first use.
void LoadLibrariesAhead();

} // namespace engine::sdl
