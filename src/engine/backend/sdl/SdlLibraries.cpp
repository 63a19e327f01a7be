/*
 * Opens shared libraries at run time and fills tables of function pointers from them, so callers
 * reach a function through a table instead of a linked symbol. The table accessors keep their
 * table in a function-local static: the first call opens the library, binds the names through
 * Binder and runs the start step if there is one, and later calls hand back the same result, good
 * or bad. A null pointer means the table is unusable and the caller has to do without.
 * FontconfigQuietly takes the same binding path but returns a copy of its own and leaves the log
 * alone.
 */
#include "engine/backend/sdl/SdlLibraries.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine::sdl {

// Tries the names in order and stops at the first that opens, so the versioned name comes before
// the plain one. _error keeps the reason of a failed name even when a later name opens, so it
// means something only after a null result.
void* OpenLibrary(std::initializer_list<const char*> _names, std::string& _error) {
    for (const char* name : _names) {
        if (void* library = SDL_LoadObject(name)) return library;
        _error = SDL_GetError();
    }
    return nullptr;
}

namespace {

using Names = std::initializer_list<const char*>;
const Names ImageNames = {"libSDL2_image-2.0.so.0", "libSDL2_image.so"};
const Names FontNames = {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"};
const Names FontconfigNames = {"libfontconfig.so.1", "libfontconfig.so"};

// Fills a table from the first library of _names that opens; false, logged, when something is missing
// (not logged when _what is null: off the main thread nothing may log).
class Binder {
  public:
    Binder(const char* _what, Names _names) : what_(_what) {
        library_ = OpenLibrary(_names, error_);
        if (!library_ && what_) Log::Error(std::string(what_) + " can't be loaded: " + error_);
    }
    // Leaves the pointer null when the library or the function is missing. Only the first missing
    // function is logged, because ok_ is false from then on; the functions after it are still
    // looked up.
    template <class Fn> void operator()(Fn& _fn, const char* _name) {
        _fn = nullptr;
        if (!library_) return;
        _fn = reinterpret_cast<Fn>(SDL_LoadFunction(library_, _name));
        if (!_fn && ok_ && what_) Log::Error(std::string(what_) + " lacks " + _name + ": " + SDL_GetError());
        ok_ = ok_ && _fn;
    }
    bool Ok() const { return library_ && ok_; }

  private:
    const char* what_;
    // Not closed when the Binder goes: the bound pointers lead into the library and outlive this
    // object.
    void* library_ = nullptr;
    std::string error_;
    bool ok_ = true;
};

// A table filled once from its library: _start runs when it is complete (false: none after all),
// _stop at the end of the program.
template <class Table> struct Loaded {
    Table table{};
    bool ok = false;
    void (*stop)(const Table&) = nullptr;
    template <class Fill>
    Loaded(const char* _what, std::initializer_list<const char*> _names, Fill _fill,
           bool (*_start)(const Table&) = nullptr, void (*_stop)(const Table&) = nullptr)
        : stop(_stop) {
        // The Binder is needed only while the table fills. _start comes after the Ok test because
        // it calls through the pointers just bound; with one of them missing it is skipped.
        Binder bind(_what, _names);
        _fill(bind, table);
        ok = bind.Ok() && (!_start || _start(table));
    }
    // With ok false nothing was started, so the stop step, which calls through the table too, is
    // skipped.
    ~Loaded() {
        if (ok && stop) stop(table);
    }
};

} // namespace

// SDL_image and SDL_ttf count their users; this one init lasts to the end of the program.
const ImageLibrary* ImageLib() {
    static Loaded<ImageLibrary> lib(
        "no pictures: SDL_image", ImageNames,
        [](Binder& _bind, ImageLibrary& _t) {
            _bind(_t.Init, "IMG_Init");
            _bind(_t.Quit, "IMG_Quit");
            _bind(_t.Load, "IMG_Load");
            _bind(_t.LoadSizedSVG_RW, "IMG_LoadSizedSVG_RW");
            _bind(_t.SavePNG, "IMG_SavePNG");
        },
        [](const ImageLibrary& _t) {
            _t.Init(IMG_INIT_PNG);
            return true;
        },
        [](const ImageLibrary& _t) { _t.Quit(); });
    return lib.ok ? &lib.table : nullptr;
}

const FontLibrary* FontLib() {
    static Loaded<FontLibrary> lib(
        "no text: SDL_ttf", FontNames,
        [](Binder& _bind, FontLibrary& _t) {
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
        [](const FontLibrary& _t) {
            // TTF_Init returns 0 on success. After a failure the table stays none for the rest of
            // the run, as the static is not built a second time.
            if (_t.Init() == 0) return true;
            Log::Error(std::string("text output unavailable: ") + SDL_GetError());
            return false;
        },
        [](const FontLibrary& _t) { _t.Quit(); });
    return lib.ok ? &lib.table : nullptr;
}

const MixerLibrary* MixerLib() {
    // No start or stop step here: SdlMixer calls Init and Quit itself, when it opens and closes
    // its device.
    static Loaded<MixerLibrary> lib("no sound: SDL_mixer", {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"},
                                    [](Binder& _bind, MixerLibrary& _t) {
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
    return lib.ok ? &lib.table : nullptr;
}

namespace {
// Shared by the logging and the quiet way in, so both demand the same functions.
void BindFontconfig(Binder& _bind, FontconfigLibrary& _t) {
    _bind(_t.InitLoadConfigAndFonts, "FcInitLoadConfigAndFonts");
    _bind(_t.ConfigDestroy, "FcConfigDestroy");
    _bind(_t.NameParse, "FcNameParse");
    _bind(_t.ConfigSubstitute, "FcConfigSubstitute");
    _bind(_t.DefaultSubstitute, "FcDefaultSubstitute");
    _bind(_t.FontMatch, "FcFontMatch");
    _bind(_t.PatternGetString, "FcPatternGetString");
    _bind(_t.PatternDestroy, "FcPatternDestroy");
}
} // namespace

const FontconfigLibrary* FontconfigLib() {
    static Loaded<FontconfigLibrary> lib("no font lookup: fontconfig", FontconfigNames, BindFontconfig);
    return lib.ok ? &lib.table : nullptr;
}

std::optional<FontconfigLibrary> FontconfigQuietly() {
    FontconfigLibrary table{};
    // The null name keeps Binder from logging. The table goes back by value, so the caller shares
    // no static with FontconfigLib.
    Binder bind(nullptr, FontconfigNames);
    BindFontconfig(bind, table);
    if (!bind.Ok()) return std::nullopt;
    return table;
}

void LoadLibrariesAhead() {
    // Opened and left open: the tables open them again when first used, and find them loaded.
    std::string ignored;
    for (const Names& names : {ImageNames, FontNames})
        OpenLibrary(names, ignored);
}

} // namespace engine::sdl
