/*
 * Maps a transform's local rectangle to canvas space and back through its world matrix, and
 * intersects axis-aligned rectangles.
 */
#include "engine/ui/UiGeometry.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

Rect CanvasBounds(const Transform& transform) {
    return BoundsOf(transform.LocalRect(), transform.WorldMatrix());
}

Vec2 CanvasCenter(const Transform& transform) {
    return transform.WorldMatrix().Apply(transform.LocalRect().Center());
}

bool ContainsCanvasPoint(const Transform& transform, Vec2 point) {
    Affine2D inverse;
    // A matrix with no inverse, such as one scaled to zero, contains no point.
    if (!transform.WorldMatrix().Invert(inverse)) {
        return false;
    }
    return transform.LocalRect().Contains(inverse.Apply(point));
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that only touch do not meet: x 0 to 10 and 10 to 20 give x0 = x1 = 10.
    if (x1 <= x0 || y1 <= y0) {
        return {x0, y0, 0, 0};
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
