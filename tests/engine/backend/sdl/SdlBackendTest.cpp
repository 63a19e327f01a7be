#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/backend/sdl/DummyWindow.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlScreenshots.h"
#include "engine/core/Log.h"

using namespace engine;
using T = InputEvent::Type;

namespace {
class SdlWindowTest : public test::DummyWindowTest {
  protected:
    SdlWindowTest() : DummyWindowTest(640, 360) {}
    std::vector<InputEvent> Poll() {
        std::vector<InputEvent> out;
        backend->PollEvents(out);
        return out;
    }
    void Window(Uint8 _what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = _what;
        // SDL copies the event into its queue, so a local one will do.
        SDL_PushEvent(&e);
    }
    void Mouse(Uint32 _type, int _x, int _y) {
        SDL_Event e{};
        e.type = _type;
        // SDL_Event is a union: motion and button events keep their coordinates in different
        // members, so the one matching the type must be filled.
        if (_type == SDL_MOUSEMOTION) {
            e.motion.x = _x, e.motion.y = _y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = _x, e.button.y = _y;
        }
        SDL_PushEvent(&e);
    }
    // Keeps the types alone, so that a whole sequence can be compared in one line.
    static std::vector<T> Types(const std::vector<InputEvent>& _events) {
        std::vector<T> out;
        for (auto& e : _events)
            out.push_back(e.type);
        return out;
    }
};
} // namespace

TEST_F(SdlWindowTest, TheWindowIsTheMeasuredScreen) {
    EXPECT_EQ(platform::Screen::Width(), 640);
    EXPECT_EQ(platform::Screen::Height(), 360);
    EXPECT_EQ(platform::Screen::SafeArea(), Rect(0, 0, 640, 360));
    EXPECT_FALSE(backend->FixedStep());
    EXPECT_TRUE(backend->WantsFrame());
}

TEST_F(SdlWindowTest, TheMouseIsTheSingleTouchWithYUpward) {
    Poll();
    Mouse(SDL_MOUSEMOTION, 10, 10); // hover: no touch
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    Mouse(SDL_MOUSEMOTION, 120, 60);
    Mouse(SDL_MOUSEBUTTONUP, 130, 70);
    auto events = Poll();
    ASSERT_EQ(Types(events), (std::vector<T>{T::PointerDown, T::PointerMove, T::PointerUp}));
    // SDL measures y downward from the top, the game upward from the bottom: 360 - 50 = 310, and
    // 360 - 70 = 290 for the release.
    EXPECT_EQ(events[0].position, Vec2(100, 310));
    EXPECT_EQ(events[2].position, Vec2(130, 290));
}

// The wheel turns where the mouse was last seen, pressed or not; a flipped wheel's turn is set right.
TEST_F(SdlWindowTest, TheWheelTurnsAtTheMouse) {
    Poll();
    Mouse(SDL_MOUSEMOTION, 200, 100);
    auto wheel = [](int _y, Uint32 _direction) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = _y;
        e.wheel.direction = _direction;
        SDL_PushEvent(&e);
    };
    wheel(2, SDL_MOUSEWHEEL_NORMAL);
    wheel(1, SDL_MOUSEWHEEL_FLIPPED);
    wheel(0, SDL_MOUSEWHEEL_NORMAL); // sideways only
    auto events = Poll();
    ASSERT_EQ(Types(events), (std::vector<T>{T::Wheel, T::Wheel}));
    EXPECT_EQ(events[0].position, Vec2(200, 260));
    EXPECT_EQ(events[0].wheel, 2);
    EXPECT_EQ(events[1].wheel, -1);
}

TEST_F(SdlWindowTest, FocusLossAndMinimisingPauseUntilBothAreBack) {
    Poll();
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_RESTORED); // still without focus: stays paused
    // Three events, one Pause: minimising while already paused adds nothing, and restoring takes
    // away only one of the two reasons.
    EXPECT_EQ(Types(Poll()), (std::vector<T>{T::Pause}));
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(Types(Poll()), (std::vector<T>{T::Resume}));

    // A press held while the focus goes is let go, so no touch stays stuck.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    // The release comes before the pause, so the game sees the touch end before it is held.
    EXPECT_EQ(Types(Poll()), (std::vector<T>{T::PointerDown, T::PointerUp, T::Pause}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The focus is still away here, and a quit is reported all the same.
    EXPECT_EQ(Types(Poll()), (std::vector<T>{T::Quit}));
}

// A browser hides the window with its page: the same pause as a lost focus, each reason held apart.
TEST_F(SdlWindowTest, AHiddenWindowPausesUntilItIsShownAndItsFocusIsBack) {
    Poll();
    Window(SDL_WINDOWEVENT_HIDDEN);
    EXPECT_EQ(Types(Poll()), (std::vector<T>{T::Pause}));
    Window(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(Types(Poll()), (std::vector<T>{T::Resume}));

    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Window(SDL_WINDOWEVENT_HIDDEN);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_SHOWN); // shown again, focus still elsewhere
    EXPECT_EQ(Types(Poll()), (std::vector<T>{T::PointerDown, T::PointerUp, T::Pause}));
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(Types(Poll()), (std::vector<T>{T::Resume}));
}

// A host that measures the window (a browser's page): the screen is the window's pixels with the host's
// safe area and density, measured again when the window turns, and taps land on the turned screen.
TEST(SdlHostScreen, TheScreenFollowsTheWindowWhenItTurns) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::Log::SetConsole(false);
    int asked = 0;
    sdl::SdlOptions o;
    o.windowWidth = 390, o.windowHeight = 844;
    o.softwareRenderer = true;
    o.screenOfWindow = [&](int _w, int _h) {
        ++asked;
        platform::ScreenInfo s;
        s.width = 1, s.height = 1; // the window's pixels count, not what the host says
        s.dpi = 480;
        // A notch along the long side the phone is held by.
        s.safeArea =
            _h > _w ? Rect(0, 34, float(_w), float(_h) - 81) : Rect(47, 21, float(_w) - 94, float(_h) - 21);
        return s;
    };
    auto backend = std::make_unique<sdl::SdlBackend>(o);
    if (!backend->Ok()) GTEST_SKIP() << "no dummy video driver";
    std::vector<InputEvent> events;
    backend->PollEvents(events);
    EXPECT_EQ(platform::Screen::Width(), 390);
    EXPECT_EQ(platform::Screen::Height(), 844);
    EXPECT_EQ(platform::Screen::SafeArea(), Rect(0, 34, 390, 763));
    EXPECT_EQ(platform::Screen::Dpi(), 480);

    SDL_SetWindowSize(backend->Window(), 844, 390);
    events.clear();
    backend->PollEvents(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, T::ScreenChanged);
    EXPECT_EQ(platform::Screen::Width(), 844);
    EXPECT_EQ(platform::Screen::Height(), 390);
    EXPECT_EQ(platform::Screen::SafeArea(), Rect(47, 21, 750, 369));
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 800, e.button.y = 40;
    SDL_PushEvent(&e);
    events.clear();
    backend->PollEvents(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].position, Vec2(800, 350));

    // The same size again (a resize that ends where it began) is no change.
    int before = asked;
    SDL_SetWindowSize(backend->Window(), 844, 390);
    SDL_Event size{};
    size.type = SDL_WINDOWEVENT;
    size.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    SDL_PushEvent(&size);
    events.clear();
    backend->PollEvents(events);
    EXPECT_TRUE(events.empty());
    EXPECT_GT(asked, before);
    backend.reset();
    engine::Log::SetConsole(true);
}

TEST_F(SdlWindowTest, TextEntryAndKeys) {
    Poll();
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    SDL_strlcpy(e.edit.text, "か", sizeof(e.edit.text));
    SDL_PushEvent(&e);
    // Clears the union, so that no bytes of the text before are left in the fields of the next
    // event.
    e = {};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "鍵", sizeof(e.text.text));
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&e);
    // Keys a button may be bound to; a typed letter is a key as well as text.
    for (SDL_Keycode k : {SDLK_a, SDLK_7, SDLK_SPACE, SDLK_KP_ENTER, SDLK_UP, SDLK_ESCAPE, SDLK_F1}) {
        // The type stays SDL_KEYDOWN from the backspace above; only the key changes.
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    }
    auto events = Poll();
    // Two text events and seven keys: the backspace and six of the seven pushed in the loop.
    ASSERT_EQ(Types(events), (std::vector<T>{T::TextEditing, T::TextInput, T::KeyDown, T::KeyDown, T::KeyDown,
                                             T::KeyDown, T::KeyDown, T::KeyDown, T::KeyDown}));
    EXPECT_EQ(events[0].text, "か");
    EXPECT_EQ(events[1].text, "鍵");
    std::vector<int> keys;
    // The first two events are the text ones and carry no key to compare.
    for (size_t i = 2; i < events.size(); ++i)
        keys.push_back(events[i].key);
    // The keypad's Enter arrives as KeyReturn, and digits count up from Key0.
    EXPECT_EQ(keys, (std::vector<int>{KeyBackspace, KeyA, Key0 + 7, KeySpace, KeyReturn, KeyUp, KeyEscape}))
        << "F1 is no key of the game's and is dropped";
}

TEST(SdlScreenshots, NeedNoDisplayAndSayWhenTheyCannotBeWritten) {
    Log::SetConsole(false);
    sdl::SdlScreenshots shots(ESCAPE_DEFAULT_CONTENT, "");
    // Has a size but no commands: an empty frame must still give a picture file.
    DrawList frame;
    frame.screenWidth = 2436;
    frame.screenHeight = 1125;
    // One name per process: test runs of other checkouts share the temporary folder.
    auto file = (std::filesystem::temp_directory_path() /
                 ("escape-headless-shot-" + std::to_string(::getpid()) + ".png"))
                    .string();
    EXPECT_TRUE(shots.Write(frame, file));
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
    // The folder does not exist, so the file cannot be made; Write must return false instead of
    // ending the run.
    EXPECT_FALSE(shots.Write(frame, "/nonexistent-dir/shot.png")) << "a failure is reported";
    Log::SetConsole(true);
}

// What the window draws with when OpenGL turns out to run on the CPU.
TEST(SdlRendererChoice, OpenGlThatRasterisesOnTheCpuIsToldApart) {
    for (const char* software : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer",
                                 "Mesa X11 swrast", "LLVMPIPE"})
        EXPECT_TRUE(engine::sdl::IsSoftwareOpenGl(software)) << software;
    for (const char* hardware :
         {"", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 6600 (radeonsi)",
          "NVIDIA GeForce GTX 1060/PCIe/SSE2", "Apple M1"})
        EXPECT_FALSE(engine::sdl::IsSoftwareOpenGl(hardware)) << hardware;
}
