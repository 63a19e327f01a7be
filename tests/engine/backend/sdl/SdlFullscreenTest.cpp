#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"
#include "support/RunGame.h"

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>

extern char** environ;

// SDL's X11 video opens a D-Bus connection (for the IME) whose buffer D-Bus keeps to the end of the
// process: not ours, so the leak checker is told to let it be.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

using namespace engine;

namespace {

// A bare X server of its own (no window manager), as on a CI machine or a kiosk.
class BareXServer {
  public:
    BareXServer() {
        if (!std::filesystem::exists("/usr/bin/Xvfb")) return;
        // A display number nobody holds (the lock files say which are taken).
        int number = 150 + int(getpid() % 400);
        while (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            ++number;
        std::string display = std::string(":").append(std::to_string(number));
        std::vector<std::string> args = {"Xvfb",        display,     "-screen", "0",
                                         "1600x900x24", "-nolisten", "tcp",     "-noreset"};
        args[0] = "/usr/bin/Xvfb";
        pid_ = test::SpawnQuiet(args);
        // Up once a client gets in (at most a few seconds); -noreset, or the server would start over when
        // this first client leaves and turn the next one away.
        for (int i = 0; i < 250 && pid_ > 0; ++i) {
            if (::Display* d = XOpenDisplay(display.c_str())) {
                XCloseDisplay(d);
                display_ = display;
                return;
            }
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1; // it gave up (the number taken after all)
                return;
            }
            usleep(20000);
        }
    }
    ~BareXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

std::ostream& operator<<(std::ostream& _out, const Size& _s) {
    return _out << _s.w << "x" << _s.h;
}

// The window's size as the X server has it, which is what the player sees.
Size ServerSize(SDL_Window* _window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(_window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return {};
    return {a.width, a.height};
}

Size SdlSize(SDL_Window* _window) {
    Size s;
    SDL_GetWindowSize(_window, &s.w, &s.h);
    return s;
}

} // namespace

// F11 without a window manager: the picture must cover the window the server shows, in and out of
// full screen, and a click must land where it is shown.
TEST(SdlFullscreen, ABareXServerGetsTheWholeDisplayAndTheWindowBack) {
    BareXServer server;
    if (server.Display().empty()) GTEST_SKIP() << "no Xvfb ";
    const char* oldDisplay = getenv("DISPLAY");
    std::string keepDisplay = oldDisplay ? oldDisplay : "";
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    Log::SetConsole(false);
    {
        sdl::SdlOptions o;
        o.windowWidth = 800;
        o.windowHeight = 450;
        o.softwareRenderer = true;
        sdl::SdlBackend backend(o);
        ASSERT_TRUE(backend.Ok());
        SDL_Window* w = backend.Window();
        std::vector<InputEvent> events;
        auto settle = [&] {
            for (int i = 0; i < 20; ++i) {
                backend.PollEvents(events);
                SDL_Delay(5);
            }
        };
        settle();
        EXPECT_EQ(ServerSize(w), (Size{800, 450}));
        for (int round = 0; round < 2; ++round) {
            backend.SetFullscreen(true);
            settle();
            EXPECT_TRUE(backend.IsFullscreen());
            EXPECT_EQ(ServerSize(w), (Size{1600, 900})) << "round " << round;
            EXPECT_EQ(SdlSize(w), ServerSize(w)) << "what is drawn is what is shown";
            backend.SetFullscreen(false);
            settle();
            EXPECT_FALSE(backend.IsFullscreen());
            EXPECT_EQ(ServerSize(w), (Size{800, 450})) << "round " << round;
            EXPECT_EQ(SdlSize(w), ServerSize(w));
        }
        // A click at the window's centre is the screen's centre.
        events.clear();
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.windowID = SDL_GetWindowID(w);
        e.button.x = 400;
        e.button.y = 225;
        SDL_PushEvent(&e);
        backend.PollEvents(events);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().position, Vec2(400, 225));
    }
    Log::SetConsole(true);
    unsetenv("SDL_VIDEODRIVER");
    if (keepDisplay.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", keepDisplay.c_str(), 1);
}

#endif
