#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

// What an image draws when it has no sprite: a flat shape described by a few numbers, drawn by
// the renderer at any size. Sizes are in the element's units.
enum class ShapeKind {
    Rectangle,
    RoundedRectangle,  // corner `radius`
    Circle,            // an ellipse filling the rectangle
    Ring,              // an elliptic band `thickness` wide
    Star,              // `points` tips; inner corners at `innerRatio` of the outer radius
    Polygon,           // `vertices` (0..1 across the rectangle), or a regular polygon of `points` sides
    Glyph,             // the character `glyph` drawn from the UI font, fitted into the rectangle
};

struct ShapeDescription {
    ShapeKind kind = ShapeKind::Rectangle;
    float radius = 0;
    float thickness = 0;
    int points = 5;
    float innerRatio = 0.45f;
    std::vector<Vec2> vertices{};
    std::string glyph{};

    friend bool operator==(const ShapeDescription&, const ShapeDescription&) = default;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// An image: a sprite (a PNG by asset path, "sprites/coin") or a shape, tinted by the colour.
// A filled image shows only `fillAmount` (0..1) of itself, growing from the origin.
class Image : public Graphic {
  public:
    using Graphic::Graphic;

    const std::string& Sprite() const { return mSprite; }
    void SetSprite(std::string assetPath) { AssignVisual(mSprite, std::move(assetPath)); }

    const ShapeDescription& Shape() const { return mShape; }
    void SetShape(ShapeDescription shape) { AssignVisual(mShape, std::move(shape)); }

    ImageType Type() const { return mType; }
    void SetType(ImageType type) { AssignVisual(mType, type); }
    FillMethod GetFillMethod() const { return mFillMethod; }
    void SetFillMethod(FillMethod method) { AssignVisual(mFillMethod, method); }
    // Where the fill starts, read by method: Horizontal 0 = left, 1 = right; Vertical 0 = bottom,
    // 1 = top; Radial360 0 = bottom, 1 = right, 2 = top, 3 = left.
    int FillOrigin() const { return mFillOrigin; }
    void SetFillOrigin(int origin) { AssignVisual(mFillOrigin, origin); }
    bool FillClockwise() const { return mFillClockwise; }
    void SetFillClockwise(bool clockwise) { AssignVisual(mFillClockwise, clockwise); }
    float FillAmount() const { return mFillAmount; }
    // Clamped to 0..1, as tweens overshoot.
    void SetFillAmount(float amount);

    bool PreserveAspect() const { return mPreserveAspect; }
    void SetPreserveAspect(bool preserve) { AssignVisual(mPreserveAspect, preserve); }

    // True when only part of the image shows.
    bool IsPartiallyFilled() const { return mType == ImageType::Filled && mFillAmount < 1; }

  private:
    std::string mSprite;
    ShapeDescription mShape;
    ImageType mType = ImageType::Simple;
    FillMethod mFillMethod = FillMethod::Radial360;
    int mFillOrigin = 0;
    bool mFillClockwise = true;
    float mFillAmount = 1;
    bool mPreserveAspect = false;
};

}  // namespace engine
