#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Image;

// A triangle list in an element's local space. `coverage` is 1 inside the shape and falls to 0
// across a thin outer fringe, which is how edges get smoothed without multisampling; `uv` maps
// the image rectangle to 0..1 (v down, as textures are stored).
struct MeshVertex {
    Vec2 position;
    Vec2 uv;
    float coverage = 1;
};

struct ShapeMesh {
    std::vector<MeshVertex> vertices;  // three per triangle
    void Clear() { vertices.clear(); }
};

struct MeshOptions {
    // The size of one screen pixel in local units: the width of the smoothing fringe and the
    // guide for how finely curves are cut.
    float pixel = 1;
    // Width over height of a sprite or glyph drawn with its aspect kept; 0 when it is stretched.
    float contentAspect = 0;
};

// The rectangle an image actually covers inside `rect`: all of it, or the largest centred part
// with the content's aspect.
Rect FittedRect(const Rect& rect, float contentAspect);

// The triangles of an image inside `rect`: its shape (a plain quad for sprites and glyphs), cut
// down to its fill. Reuses the mesh's storage.
void BuildImageMesh(const Image& image, const Rect& rect, const MeshOptions& options, ShapeMesh& mesh);

}  // namespace engine
