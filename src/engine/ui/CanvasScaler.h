#pragma once

#include "engine/core/Math.h"
#include "engine/core/WorldSubsystem.h"

namespace engine {

class World;

// How a reference-sized canvas meets a screen, the way a Unity-style canvas scaler does it.
// "Expand": the whole reference area always fits, and the canvas grows along the axis the screen
// has to spare. A 720 x 1280 reference on a 1080 x 1920 screen scales by 1.5; on a wider
// 1024 x 768 window it scales by 0.6 and the canvas becomes 1706.7 x 1280.
// "Match width or height": the scale follows the width (match 0), the height (match 1) or a
// blend between them taken on a logarithmic scale (0.5 weighs both ratios evenly); the other
// axis may then be cut off.
struct CanvasScaling {
    float scale = 1;  // screen pixels per canvas unit
    Vec2 screen{};    // pixels
    Vec2 canvas{};    // canvas units: what the game reads as the actual width and height

    static CanvasScaling Expand(Vec2 screenPixels, Vec2 reference);
    static CanvasScaling MatchWidthOrHeight(Vec2 screenPixels, Vec2 reference, float match);

    // Screen pixels (origin top left, y down) to canvas units (origin at the centre, y up).
    Vec2 ScreenToCanvas(Vec2 pixel) const;
    Vec2 CanvasToScreen(Vec2 point) const;

    bool operator==(const CanvasScaling&) const = default;
};

enum class CanvasScaleMode { Expand, MatchWidthOrHeight };

// The world's root canvas scaler: the backend tells it the screen's size in pixels, the game
// chooses the mode, and it keeps the world's canvas size (what root objects lay out against)
// and the scaling the backend draws and reads the pointer with. Without a backend the screen
// is the reference size, so every mode gives the reference canvas.
class CanvasScaler : public WorldSubsystem {
  public:
    explicit CanvasScaler(World& world);

    // A new size is reported to the world's input observer, as the pointer's events are.
    void SetScreen(Vec2 pixels);
    void SetExpand();
    // Clamped to 0..1: 0 follows the width, 1 the height.
    void SetMatchWidthOrHeight(float match);

    Vec2 Screen() const { return mScreen; }
    CanvasScaleMode Mode() const { return mMode; }
    float Match() const { return mMatch; }
    const CanvasScaling& Scaling() const { return mScaling; }

  private:
    void Apply();

    World& mWorld;
    Vec2 mScreen;
    CanvasScaleMode mMode = CanvasScaleMode::Expand;
    float mMatch = 0;
    CanvasScaling mScaling;
};

}  // namespace engine
