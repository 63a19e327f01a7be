#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/backend/sdl/SdlAssets.h"
#include "engine/core/Backend.h"
#include "engine/platform/Screen.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine::sdl {

class SdlAssets;
class DrawListRenderer;
class SdlScreenshots;

// A GL_RENDERER string of an OpenGL that rasterises on the CPU (Mesa's llvmpipe, softpipe, swrast): on
// such a machine SDL's own software renderer draws the same for a fraction of the CPU and memory.
bool IsSoftwareOpenGl(std::string_view _glRenderer);

struct SdlOptions {
    std::string contentRoot = "content";
    std::string fontPath; // empty: fontconfig's IPA Gothic
    // The screen the game measures, as a device would report it. Without one the window's client
    // area is the screen (windowWidth x windowHeight, or a 16:9 size that fits the desktop).
    std::optional<platform::ScreenInfo> device;
    int windowWidth = 0, windowHeight = 0;
    bool fullscreen = false;
    bool softwareRenderer = false; // skip the accelerated renderer
    // The accelerated renderer's driver by name ("opengl"), taken even when its OpenGL is software;
    // empty: SDL's first, or the software renderer when that one's OpenGL is a software rasteriser.
    std::string renderer;
    PictureSettings pictures; // the pictures' byte budget and decoding threads (window only)
    // The host calls each frame when it is due (a browser's animation frames): no wait of our own.
    bool hostPaced = false;
    // The host measures the screen (a browser: its page's safe area and density): given the window's
    // size in its own pixels (a browser's device pixels, finer than the page's), what the game is to
    // measure. With it the screen is the window's pixels and follows the window when it turns or is
    // resized; without it the game measures the window's logical size once.
    std::function<platform::ScreenInfo(int _pixelWidth, int _pixelHeight)> screenOfWindow;
    std::string title = "escape";
};

// The desktop front end: an SDL2 window showing the frame's draw list, the mouse as the single
// touch, keyboard and IME text, focus loss (and a hidden window: a browser's page in the background) as
// the application pause. The game measures the screen once at start, and later resizes and full screen
// scale that picture, letterboxed; unless the host measures the window (a browser), when the screen
// follows it. (Runs without a window use the headless front end, engine/backend/headless.)
class SdlBackend : public Backend {
  public:
    explicit SdlBackend(SdlOptions _options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // False when no window could be made (the constructor logged why).
    bool Ok() const { return window_ != nullptr; }
    const platform::ScreenInfo& ScreenOf() const { return screen_; }

    bool FixedStep() const override { return false; }
    double Now() const override;
    void PollEvents(std::vector<InputEvent>& _out) override;
    bool WantsFrame() const override { return true; }
    void Present(const DrawList& _frame) override;
    bool Screenshot(const DrawList& _frame, const std::string& _path) override;
    void WaitFrame(double _frameStart, int _targetFrameRate) override;
    void SetTextInput(bool _on, Rect _area) override;

    bool IsFullscreen() const { return fullscreen_; }
    void SetFullscreen(bool _on);
    // Which renderer the window got ("software", "opengl", ...).
    std::string RendererName() const;
    // GL_RENDERER of the renderer's OpenGL; empty when it draws without OpenGL.
    std::string OpenGlRendererName() const;
    SdlAssets& Assets() { return *assets_; }
    SDL_Window* Window() const { return window_; }
    // The pictures the loaded scenes can show, to be prepared before they are drawn (window only).
    void PreparePictures(const std::vector<ui::PictureNeed>& _needs);
    // Frames drawn and presented, and frames whose unchanged picture was left on screen.
    int PresentedFrames() const { return presented_; }
    int SkippedFrames() const { return skipped_; }

  private:
    bool OpenWindow(const SdlOptions& _options);
    void TranslateEvent(const SDL_Event& _event, std::vector<InputEvent>& _out);
    void SetPaused(bool _paused, std::vector<InputEvent>& _out);
    // The host's measure of the window as it is now (screenOfWindow); true when it changed.
    bool MeasureWindow();

    platform::ScreenInfo screen_;
    std::unique_ptr<SdlAssets> assets_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<DrawListRenderer> windowRenderer_;
    std::unique_ptr<SdlScreenshots> screenshots_; // at the measured screen's size, whatever the window's
    DrawList shown_;                              // what the window shows
    bool redraw_ = true;                          // the window lost its picture (exposed, resized)
    int presented_ = 0, skipped_ = 0;
    uint64_t frameStart_ = 0; // SDL's performance counter when this frame's events were read; 0: none
    bool videoInit_ = false;
    bool fullscreen_ = false;
    bool ownFullscreen_ = false; // done by moving and sizing the window (no window manager to ask)
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
    bool pointerDown_ = false;
    // Where the mouse was last seen (logical pixels, y downward): the wheel turns there.
    int mouseX_ = 0, mouseY_ = 0;
    bool hostPaced_ = false;
    std::function<platform::ScreenInfo(int, int)> screenOfWindow_;
    // Why the game is paused: focus gone, minimised, or hidden (a browser page in the background).
    bool focusLost_ = false, minimised_ = false, hidden_ = false, paused_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace engine::sdl
