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

    // Every setter tells the world its drawn picture may have changed (World::VisualVersion), so
    // the fields are reached only through them; setting the value a field already holds is free.
    Vec3 LocalPosition() const { return mLocalPosition; }
    void SetLocalPosition(Vec3 position);
    Vec3 LocalEulerAngles() const { return mLocalEulerAngles; }  // degrees about x, y, z
    void SetLocalEulerAngles(Vec3 degrees);
    Vec3 LocalScale() const { return mLocalScale; }
    void SetLocalScale(Vec3 scale);
    Vec2 SizeDelta() const { return mSizeDelta; }
    void SetSizeDelta(Vec2 size);
    Vec2 AnchorMin() const { return mAnchorMin; }
    void SetAnchorMin(Vec2 anchor);
    Vec2 AnchorMax() const { return mAnchorMax; }
    void SetAnchorMax(Vec2 anchor);
    Vec2 Pivot() const { return mPivot; }
    void SetPivot(Vec2 pivot);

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

    template <class T>
    void Assign(T& field, T value);

    GameObject& mOwner;
    Vec3 mLocalPosition{};
    Vec3 mLocalEulerAngles{};
    Vec3 mLocalScale{1, 1, 1};
    Vec2 mSizeDelta{};
    Vec2 mAnchorMin{0.5f, 0.5f};
    Vec2 mAnchorMax{0.5f, 0.5f};
    Vec2 mPivot{0.5f, 0.5f};
};

}  // namespace engine
