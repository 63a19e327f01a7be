// The SDL2 front end: window, renderer and input.
#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <thread>

#include "engine/backend/sdl/DrawListRenderer.h"
#include "engine/backend/sdl/SdlAssets.h"
#include "engine/backend/sdl/SdlScreenshots.h"
#include "engine/backend/sdl/WindowManager.h"
#include "engine/core/Log.h"

namespace engine::sdl {

namespace {
// The window size when nothing is asked for: 16:9, as the game is laid out, at most this big.
constexpr int DefaultWidth = 1280, DefaultHeight = 720;

// Largest size of the given aspect inside the bounds (never larger than the wanted size).
void FitInto(int _wantW, int _wantH, int _boundW, int _boundH, int& _outW, int& _outH) {
    double scale = std::min({1.0, double(_boundW) / _wantW, double(_boundH) / _wantH});
    _outW = std::max(1, int(std::lround(_wantW * scale)));
    _outH = std::max(1, int(std::lround(_wantH * scale)));
}

int KeyOf(SDL_Keycode _key) {
    // SDL's letter and digit key codes are their lower-case ASCII characters.
    if (_key >= SDLK_a && _key <= SDLK_z) return KeyA + int(_key - SDLK_a);
    if (_key >= SDLK_0 && _key <= SDLK_9) return Key0 + int(_key - SDLK_0);
    switch (_key) {
    case SDLK_BACKSPACE:
        return KeyBackspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyReturn;
    case SDLK_ESCAPE:
        return KeyEscape;
    case SDLK_LEFT:
        return KeyLeft;
    case SDLK_RIGHT:
        return KeyRight;
    case SDLK_UP:
        return KeyUp;
    case SDLK_DOWN:
        return KeyDown;
    case SDLK_SPACE:
        return KeySpace;
    case SDLK_TAB:
        return KeyTab;
    case SDLK_DELETE:
        return KeyDelete;
    case SDLK_F2:
        return KeyF2;
    case SDLK_F11:
        return KeyF11;
    default:
        return KeyNone;
    }
}
} // namespace

SdlBackend::SdlBackend(SdlOptions _options)
    : hostPaced_(_options.hostPaced), screenOfWindow_(std::move(_options.screenOfWindow)) {
    assets_ = std::make_unique<SdlAssets>(_options.contentRoot, _options.fontPath, _options.pictures);
    screenshots_ = std::make_unique<SdlScreenshots>(*assets_);
    if (!OpenWindow(_options)) return;
    platform::Screen::Set(screen_);
}

bool SdlBackend::OpenWindow(const SdlOptions& _options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("no window: ") + SDL_GetError());
        return false;
    }
    videoInit_ = true;
    // Without a display SDL falls back to drivers that show nothing; a window nobody sees is no use
    // to a player (tests ask for those drivers by name, and get them).
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        Log::Error("no window: no display to show it on");
        return false;
    }
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // Touch screens (a phone) deliver their single touch as the mouse, which is what we read.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    SDL_Rect usable{0, 0, 1920, 1080};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    // Leave room for the window's frame and the desktop's panels.
    int boundW = std::max(320, int(usable.w * 0.95)), boundH = std::max(180, int(usable.h * 0.9));

    int winW, winH;
    if (_options.device) {
        screen_ = *_options.device;
        FitInto(screen_.width, screen_.height, boundW, boundH, winW, winH);
    } else {
        int wantW = _options.windowWidth > 0 ? _options.windowWidth : DefaultWidth;
        int wantH = _options.windowHeight > 0 ? _options.windowHeight : DefaultHeight;
        if (_options.windowWidth > 0 && _options.windowHeight > 0) {
            winW = wantW, winH = wantH; // asked for exactly
        } else {
            FitInto(wantW, wantH, boundW, boundH, winW, winH);
        }
        screen_.width = winW;
        screen_.height = winH;
        screen_.safeArea = Rect(0, 0, float(winW), float(winH));
        float ddpi = 0;
        screen_.dpi = SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0 ? ddpi : 96.f;
    }

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW,
                               winH, flags);
    if (!window_) {
        Log::Error(std::string("no window: ") + SDL_GetError());
        return false;
    }
    if (!_options.softwareRenderer) {
        if (!_options.renderer.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, _options.renderer.c_str());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        std::string gl = renderer_ && _options.renderer.empty() ? OpenGlRendererName() : std::string();
        if (IsSoftwareOpenGl(gl)) {
            Log::Info("the accelerated renderer's OpenGL is software (" + gl +
                      "): drawing with the software renderer (--renderer opengl keeps it)");
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
    }
    if (!renderer_) {
        // Straight to the window system's framebuffer: no GL context behind the software renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        Log::Error(std::string("no renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    // The picture keeps the measured screen's pixels; SDL scales it to the window, letterboxed, and
    // maps the mouse back into those pixels.
    if (screenOfWindow_) MeasureWindow();
    SDL_RenderSetLogicalSize(renderer_, screen_.width, screen_.height);
    // The first frame is shown the moment the window exists: black, as every scene begins.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    windowRenderer_ = std::make_unique<DrawListRenderer>(renderer_, *assets_, PictureMode::Stream);
    // SDL starts with text input on; the IME should wake only for a focused input field.
    SDL_StopTextInput();
    Log::Info("window " + std::to_string(winW) + "x" + std::to_string(winH) + ", screen " +
              std::to_string(screen_.width) + "x" + std::to_string(screen_.height) + ", renderer " +
              RendererName() + ", first frame shown");
    if (_options.fullscreen) SetFullscreen(true);
    // Not before: it would share the cores with the window's start.
    assets_->PrepareAhead();
    return true;
}

SdlBackend::~SdlBackend() {
    screenshots_.reset();
    windowRenderer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool IsSoftwareOpenGl(std::string_view _glRenderer) {
    std::string name(_glRenderer);
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

std::string SdlBackend::OpenGlRendererName() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return {};
    if (std::string_view(info.name).substr(0, 6) != "opengl" || !SDL_GL_GetCurrentContext()) return {};
    // The renderer's context is current once it is made.
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned GlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(GlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

std::string SdlBackend::RendererName() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return {};
    return info.name ? info.name : "";
}

double SdlBackend::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void SdlBackend::SetFullscreen(bool _on) {
    if (!window_ || _on == fullscreen_) return;
    if (_on && !HasWindowManager(window_)) {
        // Nobody would act on the request, and SDL would draw for a size the window never gets: the
        // picture cropped, clicks off target. Cover the display ourselves, and give the place back after.
        int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        SDL_RaiseWindow(window_);
        ownFullscreen_ = fullscreen_ = true;
        return;
    }
    if (!_on && ownFullscreen_) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        ownFullscreen_ = fullscreen_ = false;
        return;
    }
    if (SDL_SetWindowFullscreen(window_, _on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = _on;
    redraw_ = true;
}

bool SdlBackend::MeasureWindow() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    platform::ScreenInfo s = screenOfWindow_(w, h);
    s.width = w, s.height = h; // the window's pixels are the screen's, whatever the host said
    if (s.width == screen_.width && s.height == screen_.height && s.dpi == screen_.dpi &&
        s.safeArea == screen_.safeArea)
        return false;
    screen_ = s;
    return true;
}

void SdlBackend::SetPaused(bool _paused, std::vector<InputEvent>& _out) {
    if (_paused == paused_) return;
    paused_ = _paused;
    InputEvent e;
    e.type = _paused ? InputEvent::Type::Pause : InputEvent::Type::Resume;
    _out.push_back(e);
}

void SdlBackend::PollEvents(std::vector<InputEvent>& _out) {
    if (!videoInit_) return;
    frameStart_ = SDL_GetPerformanceCounter();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        TranslateEvent(event, _out);
}

void SdlBackend::TranslateEvent(const SDL_Event& _event, std::vector<InputEvent>& _out) {
    auto pointer = [&](InputEvent::Type _type, int _x, int _y) {
        InputEvent e;
        e.type = _type;
        // Logical (measured screen) pixels, turned y upward.
        e.position = Vec2(float(_x), float(screen_.height - _y));
        _out.push_back(e);
    };
    auto text = [&](InputEvent::Type _type, const char* _text) {
        InputEvent e;
        e.type = _type;
        e.text = _text ? _text : "";
        _out.push_back(e);
    };
    switch (_event.type) {
    case SDL_QUIT: {
        InputEvent e;
        e.type = InputEvent::Type::Quit;
        _out.push_back(e);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        mouseX_ = _event.button.x;
        mouseY_ = _event.button.y;
        if (_event.button.button == SDL_BUTTON_LEFT && !pointerDown_) {
            pointerDown_ = true;
            pointer(InputEvent::Type::PointerDown, _event.button.x, _event.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        mouseX_ = _event.motion.x;
        mouseY_ = _event.motion.y;
        // A touch screen has no hover: moves count only while pressed.
        if (pointerDown_) pointer(InputEvent::Type::PointerMove, _event.motion.x, _event.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (_event.button.button == SDL_BUTTON_LEFT && pointerDown_) {
            pointerDown_ = false;
            pointer(InputEvent::Type::PointerUp, _event.button.x, _event.button.y);
        }
        break;
    case SDL_MOUSEWHEEL: {
        // Over the pointer, pressed or not (a touch screen has no hover; a desktop's wheel does).
        int turn = _event.wheel.y;
        if (_event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) turn = -turn;
        if (turn == 0) break;
        InputEvent e;
        e.type = InputEvent::Type::Wheel;
        e.position = Vec2(float(mouseX_), float(screen_.height - mouseY_));
        e.wheel = float(turn);
        _out.push_back(e);
        break;
    }
    case SDL_TEXTINPUT:
        text(InputEvent::Type::TextInput, _event.text.text);
        break;
    case SDL_TEXTEDITING:
        text(InputEvent::Type::TextEditing, _event.edit.text);
        break;
    case SDL_TEXTEDITING_EXT:
        text(InputEvent::Type::TextEditing, _event.editExt.text);
        SDL_free(_event.editExt.text);
        break;
    case SDL_KEYDOWN: {
        int key = KeyOf(_event.key.keysym.sym);
        if (key == InputEvent::KeyNone) break;
        if (key == InputEvent::KeyF11 && !_event.key.repeat) SetFullscreen(!fullscreen_);
        InputEvent e;
        e.type = InputEvent::Type::KeyDown;
        e.key = key;
        e.repeat = _event.key.repeat != 0;
        _out.push_back(e);
        break;
    }
    case SDL_WINDOWEVENT:
        switch (_event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focusLost_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focusLost_ = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
        // A browser says so when its page goes to the background and comes back.
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            hidden_ = false;
            minimised_ = false;
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            minimised_ = false;
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A screen that follows the window is measured anew (a phone turned): drawn 1:1 again.
            if (screenOfWindow_ && MeasureWindow()) {
                SDL_RenderSetLogicalSize(renderer_, screen_.width, screen_.height);
                platform::Screen::Set(screen_);
                InputEvent e;
                e.type = InputEvent::Type::ScreenChanged;
                _out.push_back(e);
            }
            redraw_ = true;
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            redraw_ = true; // the window system lost the picture or scales it anew
            return;
        default:
            return;
        }
        if (pointerDown_ && (focusLost_ || minimised_ || hidden_)) {
            // The button may be let go elsewhere; end the touch here rather than leave it held.
            pointerDown_ = false;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            float lx = 0, ly = 0;
            SDL_RenderWindowToLogical(renderer_, x, y, &lx, &ly);
            pointer(InputEvent::Type::PointerUp, int(lx), int(ly));
        }
        SetPaused(focusLost_ || minimised_ || hidden_, _out);
        break;
    // Phones: the system sends the app away and back.
    case SDL_APP_WILLENTERBACKGROUND:
        minimised_ = true;
        SetPaused(true, _out);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        minimised_ = false;
        SetPaused(focusLost_ || hidden_, _out);
        break;
    default:
        break;
    }
}

void SdlBackend::Present(const DrawList& _frame) {
    if (!windowRenderer_) return;
    // Work that can wait waits when the frame has run long already (a room built in it).
    windowRenderer_->SetFrameStart(frameStart_);
    frameStart_ = 0;
    bool fresh = windowRenderer_->Prepare();
    // An unchanged picture stays on screen: a still screen costs no drawing.
    if (!fresh && !redraw_ && _frame == shown_) {
        ++skipped_;
        windowRenderer_->WarmHidden(_frame);
        return;
    }
    windowRenderer_->Draw(_frame);
    SDL_RenderPresent(renderer_);
    shown_ = _frame;
    redraw_ = false;
    ++presented_;
}

void SdlBackend::PreparePictures(const std::vector<ui::PictureNeed>& _needs) {
    if (windowRenderer_) assets_->SetScenePictures(_needs);
}

bool SdlBackend::Screenshot(const DrawList& _frame, const std::string& _path) {
    return screenshots_->Write(_frame, _path);
}

void SdlBackend::WaitFrame(double _frameStart, int _targetFrameRate) {
    if (_targetFrameRate <= 0 || hostPaced_) return;
    double until = _frameStart + 1.0 / _targetFrameRate;
    double left = until - Now();
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

void SdlBackend::SetTextInput(bool _on, Rect _area) {
    if (!window_) return;
    if (!_on) {
        SDL_StopTextInput();
        return;
    }
    // The IME's candidate window goes below the field: window coordinates, y downward.
    int x0, y0, x1, y1;
    SDL_RenderLogicalToWindow(renderer_, _area.x, float(screen_.height) - _area.yMax(), &x0, &y0);
    SDL_RenderLogicalToWindow(renderer_, _area.xMax(), float(screen_.height) - _area.y, &x1, &y1);
    SDL_Rect rect{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

} // namespace engine::sdl
