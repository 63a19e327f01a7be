#pragma once

struct SDL_Window;

namespace engine::sdl {

// Whether a window manager looks after the window's full screen. On a bare X server (Xvfb, a kiosk)
// there is none, and a full-screen request changes only what SDL believes the window's size is.
// True wherever it cannot tell (other video drivers, phones).
bool HasWindowManager(SDL_Window* _window);

} // namespace engine::sdl
