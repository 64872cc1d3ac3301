#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// Position, rotation and scale of an object, plus the rectangle a UI element covers. The
// rectangle follows the anchor rules of a Unity-style RectTransform: `anchorMin`/`anchorMax`
// pick a reference area inside the parent's rectangle, `sizeDelta` is added to that area's size,
// and `localPosition` is the offset of this object's pivot from the reference point. With both
// anchors at the centre (the default) this is an ordinary parent-relative transform.
class Transform {
  public:
    explicit Transform(GameObject& owner) : mOwner(owner) {}

    GameObject& GetGameObject() const { return mOwner; }
    Transform* Parent() const;

    Vec3 localPosition{};
    Vec3 localEulerAngles{};  // degrees about x, y, z
    Vec3 localScale{1, 1, 1};
    Vec2 sizeDelta{};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};

    // The element's size once stretch anchors are resolved against the parent.
    Vec2 Size() const;
    // The element's rectangle in its own (local, unrotated) space.
    Rect LocalRect() const;
    // Local space to parent space, and local space to canvas space.
    Affine2D LocalMatrix() const;
    Affine2D WorldMatrix() const;

    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 position);
    // The product of local scales up the chain (what a renderer multiplies sizes by).
    Vec2 LossyScale() const;

  private:
    Vec2 ParentSize() const;
    Vec2 ReferencePoint() const;

    GameObject& mOwner;
};

}  // namespace engine
