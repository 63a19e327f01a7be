// The SDL2 front end: window, renderer, input and audio.
