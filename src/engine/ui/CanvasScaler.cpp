/*
 * Converts between screen pixels and canvas units and keeps the world's canvas size up to date.
 * Each setter stores its input and calls Apply, which recomputes the scaling from the stored
 * screen, mode and match. The two static functions floor their sizes at one pixel, so the scale
 * they divide by is above zero.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {
namespace {

// A minimised window reports zero pixels; keep a usable canvas instead of dividing by zero.
Vec2 AtLeastOnePixel(Vec2 size) {
    return {std::max(size.x, 1.0f), std::max(size.y, 1.0f)};
}

CanvasScaling WithScale(Vec2 screen, float scale) {
    CanvasScaling scaling;
    scaling.screen = screen;
    scaling.scale = scale;
    scaling.canvas = {screen.x / scale, screen.y / scale};
    return scaling;
}

}  // namespace

CanvasScaling CanvasScaling::Expand(Vec2 screenPixels, Vec2 reference) {
    const Vec2 screen = AtLeastOnePixel(screenPixels);
    const Vec2 ref = AtLeastOnePixel(reference);
    // The smaller ratio leaves both canvas sides at least as long as the reference.
    return WithScale(screen, std::min(screen.x / ref.x, screen.y / ref.y));
}

CanvasScaling CanvasScaling::MatchWidthOrHeight(Vec2 screenPixels, Vec2 reference, float match) {
    const Vec2 screen = AtLeastOnePixel(screenPixels);
    const Vec2 ref = AtLeastOnePixel(reference);
    const float weight = std::clamp(match, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / ref.x);
    const float logHeight = std::log2(screen.y / ref.y);
    // Blending logarithms makes doubling and halving cancel out. A 1440 x 1280 screen on a 720 x
    // 1280 reference has ratios 2 and 1, so logarithms 1 and 0; match 0.5 gives 2^0.5, about 1.41.
    return WithScale(screen, std::exp2(logWidth + (logHeight - logWidth) * weight));
}

Vec2 CanvasScaling::ScreenToCanvas(Vec2 pixel) const {
    // On a 1080 x 1920 screen at scale 1.5, pixel (0, 0) becomes (-360, 640), the top left corner.
    return {(pixel.x - screen.x / 2) / scale, (screen.y / 2 - pixel.y) / scale};
}

Vec2 CanvasScaling::CanvasToScreen(Vec2 point) const {
    return {screen.x / 2 + point.x * scale, screen.y / 2 - point.y * scale};
}

CanvasScaler::CanvasScaler(World& world)
    : mWorld(world),
      mScreen(World::kReferenceCanvas),
      mScaling(CanvasScaling::Expand(World::kReferenceCanvas, World::kReferenceCanvas)) {}

void CanvasScaler::SetScreen(Vec2 pixels) {
    if (!(pixels == mScreen)) {
        // The canvas follows the screen, and what a pointer position means follows the canvas.
        mWorld.ReportInput({InputKind::Screen, pixels});
    }
    // Kept as reported, so Screen() can return zero for a minimised window while Scaling().screen
    // holds at least one.
    mScreen = pixels;
    Apply();
}

void CanvasScaler::SetExpand() {
    mMode = CanvasScaleMode::Expand;
    Apply();
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    mMode = CanvasScaleMode::MatchWidthOrHeight;
    mMatch = std::clamp(match, 0.0f, 1.0f);
    Apply();
}

void CanvasScaler::Apply() {
    const CanvasScaling scaling =
        mMode == CanvasScaleMode::Expand
            ? CanvasScaling::Expand(mScreen, World::kReferenceCanvas)
            : CanvasScaling::MatchWidthOrHeight(mScreen, World::kReferenceCanvas, mMatch);
    if (!(scaling == mScaling)) {
        mScaling = scaling;
        // The same canvas on a larger screen is drawn again at the new scale.
        mWorld.MarkVisualChange();
    }
    mWorld.SetCanvasSize(mScaling.canvas);
}

}  // namespace engine
