#include "engine/platform/web/WebPlatform.h"

#include <SDL.h>
#include <emscripten.h>
#include <spawn.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <string>
#include <utility>

#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Screen.h"

// The page's side of these (tools/web/page/escape.js) sits on Module; a page without it (a test harness)
// leaves them undone.
EM_JS(void, escape_web_save_data, (), {
    if (Module.escapeSaveData) Module.escapeSaveData();
});
EM_JS(int, escape_web_open_link, (const char* _url), {
    // A new tab with no way back to this page.
    // With noopener the browser gives no handle back, so a blocked pop-up can't be told apart.
    window.open(UTF8ToString(_url), "_blank", "noopener,noreferrer");
    return 1;
});
EM_JS(void, escape_web_text_field, (int _on, float _x, float _y, float _w, float _h, int _sw, int _sh), {
    if (!window.escapeTextField) return;
    // The game's screen sits in the canvas at its aspect, centred (y down here, up in the game).
    const r = Module.canvas.getBoundingClientRect();
    const scale = Math.min(r.width / _sw, r.height / _sh);
    const left = r.left + (r.width - _sw * scale) / 2, top = r.top + (r.height - _sh * scale) / 2;
    window.escapeTextField(_on, left + _x * scale, top + (_sh - _y - _h) * scale, _w * scale, _h * scale);
});
// The canvas's CSS size, the safe area's insets (CSS pixels: left, right, top, bottom; measured through
// the page's #safe element, CSS being the only way to read them) and whether the pointer is a finger.
EM_JS(void, escape_web_page_screen, (float* _out), {
    const r = Module.canvas.getBoundingClientRect();
    const safe = document.getElementById("safe");
    const s = safe ? getComputedStyle(safe) : null;
    // A function, not an arrow: the formatter takes "=>" for two operators and parts them.
    const inset = function(name) {
        return Math.max(0, (s && parseFloat(s[name])) || 0);
    };
    const coarse = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
    const values = [
        r.width, r.height, inset("paddingLeft"), inset("paddingRight"), inset("paddingTop"),
        inset("paddingBottom"), coarse ? 1 : 0
    ];
    for (let i = 0; i < values.length; i++)
        HEAPF32[(_out >> 2) + i] = values[i];
});
EM_JS(int, escape_web_arriving, (), { return Module.escapeArriving ? Module.escapeArriving() : 0; });
EM_JS(void, escape_web_ended, (), {
    if (Module.escapeEnded) Module.escapeEnded();
});

// The browser's C library starts no programs; links go through the page instead (Start).
extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}

namespace engine::platform::web {

namespace {
struct Loop {
    std::function<bool()> frame;
    std::function<void()> end;
};
Loop& TheLoop() {
    static Loop* loop = new Loop; // the browser calls it after main has returned
    return *loop;
}

void Frame() {
    Loop& loop = TheLoop();
    if (!loop.frame || loop.frame()) return;
    emscripten_cancel_main_loop();
    loop.frame = nullptr;
    if (auto end = std::exchange(loop.end, nullptr)) end();
    escape_web_ended();
}
} // namespace

void Start() {
    RegisterLinkedLibraries();
    PreferenceStore::Configure({"delete", [] { SaveDataFolder(); }});
    Device::SetLinkOpener([](const std::string& _url) { return escape_web_open_link(_url.c_str()) != 0; });
}

void RunFrames(std::function<bool()> _frame, std::function<void()> _end) {
    TheLoop() = Loop{std::move(_frame), std::move(_end)};
    // Paced by the browser's animation frames; main returns, and the runtime stays for the loop.
    emscripten_set_main_loop(&Frame, 0, false);
}

void ShowTextField(bool _on, Rect _area) {
    const ScreenInfo& s = Screen::Get();
    escape_web_text_field(_on, _area.x, _area.y, _area.width, _area.height, s.width, s.height);
}

ScreenInfo ScreenOfWindow(int _pixelWidth, int _pixelHeight) {
    float page[7] = {};
    escape_web_page_screen(page);
    ScreenInfo s;
    s.width = _pixelWidth;
    s.height = _pixelHeight;
    // Device pixels per CSS pixel, as the canvas has them.
    float rx = page[0] > 0 ? float(_pixelWidth) / page[0] : 1,
          ry = page[1] > 0 ? float(_pixelHeight) / page[1] : 1;
    float left = page[2] * rx, right = page[3] * rx, top = page[4] * ry, bottom = page[5] * ry;
    s.safeArea = Rect(left, bottom, std::max(1.f, float(_pixelWidth) - left - right),
                      std::max(1.f, float(_pixelHeight) - top - bottom));
    s.dpi = (page[6] != 0 ? 160.f : 96.f) * rx;
    return s;
}

bool SceneArrived(const std::string& _contentRoot, const std::string& _scene) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(_contentRoot) / "Scenes" / (_scene + ".yaml"), ec) ||
           escape_web_arriving() == 0;
}

void SaveDataFolder() {
    escape_web_save_data();
}

} // namespace engine::platform::web

// What the page's text field takes, as the window's text events: committed text in pieces that fit an
// event (never splitting a character), a composition whole.
extern "C" EMSCRIPTEN_KEEPALIVE void escape_web_text(const char* _text, int _composing) {
    SDL_Event e{};
    if (_composing) {
        e.type = SDL_TEXTEDITING_EXT;
        e.editExt.text = SDL_strdup(_text);
        e.editExt.length = int(SDL_utf8strlen(_text));
        if (e.editExt.text && SDL_PushEvent(&e) != 1) SDL_free(e.editExt.text);
        return;
    }
    std::string rest(_text);
    while (!rest.empty()) {
        size_t n = std::min(rest.size(), sizeof(e.text.text) - 1);
        while (n < rest.size() && n > 0 && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80)
            --n;
        if (n == 0) break;
        e = SDL_Event{};
        e.type = SDL_TEXTINPUT;
        std::memcpy(e.text.text, rest.data(), n);
        SDL_PushEvent(&e);
        rest.erase(0, n);
    }
}
