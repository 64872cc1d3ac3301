#include <SDL_image.h>

#include <cstdlib>

#include "engine/sdl/SdlHandles.h"

namespace engine {

SdlContext::SdlContext() {
    // A tap must not arrive twice (as a finger and as the mouse it imitates); fingers come in as
    // their own events and the mouse stays the mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL opens an X input method, which reads the locale's compose table (thousands of lines,
    // a character at a time): about 15 ms of every start. Nothing here reads typed text, so
    // compose sequences have nothing to do; a table the user chose is left alone.
    ::setenv("XCOMPOSEFILE", "/dev/null", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw SdlError("SDL_Init");
    }
    if (TTF_Init() != 0) {
        SDL_Quit();
        throw SdlError("TTF_Init");
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        TTF_Quit();
        SDL_Quit();
        throw SdlError("IMG_Init");
    }
}

SdlContext::~SdlContext() {
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
}

}  // namespace engine
