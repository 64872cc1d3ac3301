/*
 * Ties SDL's C resources to C++ lifetimes: each handle is a unique_ptr whose overloaded deleter
 * picks the matching SDL call. SdlContext has to outlive the windows, fonts and other handles made
 * under it, because its destructor shuts the libraries down. Audio is not started by it.
 */
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

// A failed SDL call; the message carries SDL's own explanation.
class SdlError : public std::runtime_error {
  public:
    explicit SdlError(const std::string& what) : std::runtime_error(what + ": " + SDL_GetError()) {}
};

struct SdlDeleter {
    void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
    // Destroying a renderer also frees its textures, so TextureHandles must go before it.
    void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
    void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
    void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
    void operator()(Mix_Chunk* p) const { Mix_FreeChunk(p); }
    void operator()(Mix_Music* p) const { Mix_FreeMusic(p); }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SdlDeleter>;
using FontHandle = std::unique_ptr<TTF_Font, SdlDeleter>;
using ChunkHandle = std::unique_ptr<Mix_Chunk, SdlDeleter>;
using MusicHandle = std::unique_ptr<Mix_Music, SdlDeleter>;

// SDL's video, font and image libraries for the lifetime of the object.
class SdlContext {
  public:
    // Throws SdlError on failure after shutting down what had started, as the destructor does not
    // run for a throwing constructor.
    SdlContext();
    ~SdlContext();
    SdlContext(const SdlContext&) = delete;
    SdlContext& operator=(const SdlContext&) = delete;
};

}  // namespace engine
