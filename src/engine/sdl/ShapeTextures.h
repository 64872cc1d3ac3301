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

// Upright shapes rasterised once into white textures and then blitted, tinted, each frame: the
// software renderer copies a texture many times faster than it fills the triangles of a smoothed
// mesh. A shape is cached only once it has looked the same (size, scale, fill) for two frames in a
// row (the same place within a pixel too, so it looks exactly as a
// mesh would), so a shape that animates or moves keeps being drawn as a mesh instead of being re-rasterised.
class ShapeTextures {
  public:
    explicit ShapeTextures(SDL_Renderer& renderer);
    ShapeTextures(const ShapeTextures&) = delete;
    ShapeTextures& operator=(const ShapeTextures&) = delete;

    // Draws the command's shape from its texture; false when the caller has to draw the mesh.
    bool Draw(const DrawCommand& command, const CanvasScaling& scaling, float pixelsPerUnit);
    // Drops the textures of shapes not drawn since the last sweep.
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
        Vec2 offset;  // where the shape's corner falls inside its screen pixel
    };
    struct Entry {
        Key key;
        int steadyFrames = 0;
        TextureHandle texture;
        int originX = 0;  // the texture's corner relative to the pixel of the rectangle's corner
        int originY = 0;
        int width = 0;
        int height = 0;
        bool used = false;
    };

    static bool Matches(const Key& key, const Image& image, const DrawCommand& command, float scaleX,
                        float scaleY, Vec2 offset);
    static void Store(Key& key, const Image& image, const DrawCommand& command, float scaleX, float scaleY,
                      Vec2 offset);
    bool Rasterise(Entry& entry, const Image& image, const DrawCommand& command, float pixelsPerUnit);

    SDL_Renderer& mRenderer;
    std::unordered_map<const Image*, Entry> mEntries;
    ShapeMesh mMesh;
    std::vector<SDL_Vertex> mVertices;
    std::size_t mBlits = 0;
};

}  // namespace engine
