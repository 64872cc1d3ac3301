#include "engine/ui/CanvasScaler.h"

#include <algorithm>

namespace engine {

CanvasScaling CanvasScaling::Expand(Vec2 screenPixels, Vec2 reference) {
    CanvasScaling scaling;
    // A minimised window reports zero pixels; keep a usable canvas instead of dividing by zero.
    scaling.screen = {std::max(screenPixels.x, 1.0f), std::max(screenPixels.y, 1.0f)};
    const Vec2 ref{std::max(reference.x, 1.0f), std::max(reference.y, 1.0f)};
    scaling.scale = std::min(scaling.screen.x / ref.x, scaling.screen.y / ref.y);
    scaling.canvas = {scaling.screen.x / scaling.scale, scaling.screen.y / scaling.scale};
    return scaling;
}

Vec2 CanvasScaling::ScreenToCanvas(Vec2 pixel) const {
    return {(pixel.x - screen.x / 2) / scale, (screen.y / 2 - pixel.y) / scale};
}

Vec2 CanvasScaling::CanvasToScreen(Vec2 point) const {
    return {screen.x / 2 + point.x * scale, screen.y / 2 - point.y * scale};
}

}  // namespace engine
