#pragma once

#include "engine/core/Math.h"

namespace engine {

// How a reference-sized canvas meets a screen, the way a Unity-style canvas scaler in "expand"
// mode does it: the whole reference area always fits, and the canvas grows along the axis the
// screen has to spare. A 720 x 1280 reference on a 1080 x 1920 screen scales by 1.5; on a wider
// 1024 x 768 window it scales by 0.6 and the canvas becomes 1706.7 x 1280.
struct CanvasScaling {
    float scale = 1;  // screen pixels per canvas unit
    Vec2 screen{};    // pixels
    Vec2 canvas{};    // canvas units: what the game reads as the actual width and height

    static CanvasScaling Expand(Vec2 screenPixels, Vec2 reference);

    // Screen pixels (origin top left, y down) to canvas units (origin at the centre, y up).
    Vec2 ScreenToCanvas(Vec2 pixel) const;
    Vec2 CanvasToScreen(Vec2 point) const;
};

}  // namespace engine
