#include "engine/ui/UiGeometry.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

Rect BoundsOf(const Rect& local, const Affine2D& matrix) {
    const Vec2 corners[4] = {matrix.Apply({local.x, local.y}), matrix.Apply({local.x + local.width, local.y}),
                             matrix.Apply({local.x, local.y + local.height}),
                             matrix.Apply({local.x + local.width, local.y + local.height})};
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (const Vec2& c : corners) {
        low = {std::min(low.x, c.x), std::min(low.y, c.y)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

Rect CanvasBounds(const Transform& transform) {
    return BoundsOf(transform.LocalRect(), transform.WorldMatrix());
}

Vec2 CanvasCenter(const Transform& transform) {
    return transform.WorldMatrix().Apply(transform.LocalRect().Center());
}

bool ContainsCanvasPoint(const Transform& transform, Vec2 point) {
    Affine2D inverse;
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
    if (x1 <= x0 || y1 <= y0) {
        return {x0, y0, 0, 0};
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
