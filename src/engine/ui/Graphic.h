#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

// Anything the UI draws: a colour (alpha included), whether the pointer can hit it, and a tint
// that controls (a button's pressed or disabled look) apply on top of the colour without
// changing it. The element covers its transform's rectangle.
class Graphic : public Behaviour {
  public:
    using Behaviour::Behaviour;

    const Color& GetColor() const { return mColor; }
    void SetColor(Color color) { AssignVisual(mColor, color); }
    float Alpha() const { return mColor.a; }
    void SetAlpha(float alpha) { AssignVisual(mColor.a, alpha); }

    bool RaycastTarget() const { return mRaycastTarget; }
    void SetRaycastTarget(bool target) { mRaycastTarget = target; }

    const Color& Tint() const { return mTint; }
    void SetTint(Color tint) { AssignVisual(mTint, tint); }

  private:
    Color mColor{};
    Color mTint{};
    bool mRaycastTarget = true;
};

}  // namespace engine
