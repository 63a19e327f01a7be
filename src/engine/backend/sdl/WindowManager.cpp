// Kept apart from the rest of the front end: the X11 headers define macros (None, Bool, Status) that
// clash with ordinary names.
#include "engine/backend/sdl/WindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xatom.h>)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define ESCAPE_WITH_X11 1
#endif

namespace engine::sdl {

bool HasWindowManager(SDL_Window* _window) {
#ifdef ESCAPE_WITH_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!_window || !SDL_GetWindowWMInfo(_window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // A window manager that follows the desktop conventions names its check window on the root.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data) == Success &&
                 type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
#else
    (void)_window;
    return true;
#endif
}

} // namespace engine::sdl
