#pragma once

#include <SDL.h>

#include <cstddef>
#include <unordered_map>

#include "engine/sdl/SdlHandles.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {

class Image;
struct DrawCommand;

// Upright sprites copied 1:1 from a copy scaled to the whole-pixel size they are drawn at: the
// software renderer copies a texture with its fast blended blit, where texturing the sprite's two
// triangles goes pixel by pixel through its generic path (about four times the cost for the main
// screen's pictures). The scaled copy is made (smoothly, halving first) once the sprite has been
// drawn at one size for two frames in a row; a sprite whose size animates keeps the triangles.
class SpriteTextures {
  public:
    explicit SpriteTextures(SDL_Renderer& renderer) : mRenderer(renderer) {}
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // Draws the command's sprite (`source`, its full-size picture) from its scaled copy; false
    // when the caller has to draw it as a textured mesh.
    bool Draw(const DrawCommand& command, const CanvasScaling& scaling, SDL_Surface& source);
    // False while the sprite waits to be drawn from its scaled copy: it is still drawn as a mesh
    // and will look a shade different once it settles, so what is on screen must be redrawn then.
    bool Settled(const Image& image) const;
    // Drops the copies of sprites not drawn since the last sweep.
    void Sweep();
    // Sprites drawn from a scaled copy so far (tests and benchmarks read it).
    std::size_t Blits() const { return mBlits; }

  private:
    struct Entry {
        const SDL_Surface* source = nullptr;
        int width = 0;
        int height = 0;
        int steadyFrames = 0;
        TextureHandle texture;
        bool used = false;
    };

    TextureHandle Scaled(SDL_Surface& source, int width, int height);

    SDL_Renderer& mRenderer;
    std::unordered_map<const Image*, Entry> mEntries;
    std::size_t mBlits = 0;
};

}  // namespace engine
