#pragma once

#include "engine/core/Math.h"

namespace engine {

class Transform;

// The element's rectangle on the canvas, as axis-aligned bounds.
Rect CanvasBounds(const Transform& transform);
// The centre of the element's rectangle on the canvas.
Vec2 CanvasCenter(const Transform& transform);
// Whether a canvas point falls inside the element's (possibly rotated) rectangle.
bool ContainsCanvasPoint(const Transform& transform, Vec2 point);
// The overlap of two rectangles; empty (zero size) when they do not meet.
Rect Intersect(const Rect& a, const Rect& b);

}  // namespace engine
