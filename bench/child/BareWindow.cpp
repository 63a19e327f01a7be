// The floor of a first frame, for the first-frame benchmark: SDL's video, a window and the software
// renderer, one frame presented, then "first frame" on stderr and a wait to be stopped. It links
// SDL2 and nothing else, so it pays for no library the game could do without at start.
//   bench_bare_window [software|opengl [W H]]   that renderer (opengl: the memory benchmark's other
//                                               floor), a window of that size (1280 x 720)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int _argc, char** _argv) {
    bool opengl = _argc > 1 && std::strcmp(_argv[1], "opengl") == 0;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    if (opengl)
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    else
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int width = _argc > 3 ? std::atoi(_argv[2]) : 1280, height = _argc > 3 ? std::atoi(_argv[3]) : 720;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, opengl ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::fprintf(stderr, "first frame\n");
    for (int i = 0; i < 500; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) i = 500;
        SDL_Delay(10);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
