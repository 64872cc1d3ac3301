#pragma once

#include <SDL.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/sdl/SdlHandles.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/ShapeMesh.h"

namespace engine {

struct DrawCommand;

// Upright shapes rasterised into textures of their own, in their own colour, and then copied: the
// software renderer copies an untinted texture many times faster than it fills the triangles of a
// smoothed mesh, and a tint at copy time would put it back on its slow per-pixel path.
// A shape is rasterised once it has looked the same (size, scale, fill, colour) for two frames
// in a row. While it moves it is copied from that texture at whole-pixel positions, and while it
// fades the texture's alpha is scaled; once it holds still it is rasterised again at the exact
// place within a pixel it holds, so it looks exactly as its mesh would. A shape
// that goes undrawn keeps its texture a short while, so a cell that hides and re-shows a symbol
// makes nothing new.
class ShapeTextures {
  public:
    explicit ShapeTextures(SDL_Renderer& renderer);
    ShapeTextures(const ShapeTextures&) = delete;
    ShapeTextures& operator=(const ShapeTextures&) = delete;

    // Draws the command's shape from its texture; false when the caller has to draw the mesh.
    bool Draw(const DrawCommand& command, const CanvasScaling& scaling, float pixelsPerUnit);
    // False when a later frame will draw the image differently though nothing about it changes:
    // its last drawing was a mesh awaiting its texture, or a copy moved to a whole pixel.
    bool Settled(const Image& image) const;
    // Keeps the image's texture through this sweep though it was not drawn.
    void Keep(const Image& image);
    // Drops the textures of shapes not drawn for a while.
    void Sweep();
    // Shapes drawn from a cached texture so far (tests and benchmarks read it).
    std::size_t Blits() const { return mBlits; }

  private:
    struct Key {
        ShapeDescription shape;
        ImageType type = ImageType::Simple;
        FillMethod method = FillMethod::Radial360;
        int origin = 0;
        bool clockwise = true;
        float amount = 1;
        float width = 0;   // local units
        float height = 0;  // local units
        float scaleX = 0;  // screen pixels per local unit
        float scaleY = 0;
    };
    struct Look {
        SDL_Color color{};
        Vec2 offset;  // where the shape's corner falls inside its screen pixel
        bool operator==(const Look& o) const {
            return color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
                   color.a == o.color.a && offset.x == o.offset.x && offset.y == o.offset.y;
        }
    };
    struct Baked {
        TextureHandle texture;
        Key key;  // what the texture holds
        Look look;
        int originX = 0;  // the texture's corner relative to the pixel of the rectangle's corner
        int originY = 0;
        int width = 0;
        int height = 0;
        SDL_Rect core{};            // an opaque middle, where the texture needs no blending
        TextureHandle coreTexture;  // that middle alone, copied without blending; null when none
    };
    struct Entry {
        Key key;                    // the shape last drawn
        Look look;                  // where and in what colour it was last drawn
        int steadyFrames = 0;       // frames in a row with the same shape and look
        int shapeSteadyFrames = 0;  // frames in a row with the same shape and colour, wherever drawn
        Baked baked;                // the texture drawn
        Baked spare;                // the one before it
        bool settled = false;
        int idleSweeps = 0;  // sweeps since it was last drawn
    };

    static bool Matches(const Key& key, const Image& image, const DrawCommand& command, float scaleX,
                        float scaleY);
    static void Store(Key& key, const Image& image, const DrawCommand& command, float scaleX, float scaleY);
    // Rasterises the shape in its current colour with its corner at `offset` within a pixel.
    bool Rasterise(Entry& entry, const Image& image, const DrawCommand& command, float pixelsPerUnit,
                   Vec2 offset);

    void Copy(const Baked& baked, const SDL_Rect& target, bool opaque);

    SDL_Renderer& mRenderer;
    std::unordered_map<const Image*, Entry> mEntries;
    ShapeMesh mMesh;
    std::vector<SDL_Vertex> mVertices;
    std::vector<Uint32> mPixels;  // a texture read back to find its opaque middle
    std::size_t mBlits = 0;
};

}  // namespace engine
