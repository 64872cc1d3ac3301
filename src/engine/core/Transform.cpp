/*
 * Layout and matrices are worked out afresh on each call by walking up the parents, with nothing
 * cached, so a change to a parent shows in its children at once and deep trees cost more. Sizes
 * flow down from the canvas, then feed the reference point, the local matrix and finally the world
 * matrix. Setters share one path that stores the value and marks the world's picture as changed.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

template <class T>
void Transform::Assign(T& field, T value) {
    if (field == value) {
        return;
    }
    field = value;
    mOwner.GetWorld().MarkVisualChange();
}

void Transform::SetLocalPosition(Vec3 position) {
    Assign(mLocalPosition, position);
}
void Transform::SetLocalEulerAngles(Vec3 degrees) {
    Assign(mLocalEulerAngles, degrees);
}
void Transform::SetLocalScale(Vec3 scale) {
    Assign(mLocalScale, scale);
}
void Transform::SetSizeDelta(Vec2 size) {
    Assign(mSizeDelta, size);
}
void Transform::SetAnchorMin(Vec2 anchor) {
    Assign(mAnchorMin, anchor);
}
void Transform::SetAnchorMax(Vec2 anchor) {
    Assign(mAnchorMax, anchor);
}
void Transform::SetPivot(Vec2 pivot) {
    Assign(mPivot, pivot);
}

Transform* Transform::Parent() const {
    GameObject* parent = mOwner.Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

Vec2 Transform::ParentSize() const {
    const Transform* parent = Parent();
    return parent ? parent->Size() : mOwner.GetWorld().CanvasSize();
}

// The anchors take a share of the parent's size and the delta is added: in a parent 720 wide,
// anchors 0 and 1 with a delta of -40 give 680. Equal anchors cancel the parent's share, leaving
// the delta alone.
Vec2 Transform::Size() const {
    const Vec2 parentSize = ParentSize();
    return {parentSize.x * (mAnchorMax.x - mAnchorMin.x) + mSizeDelta.x,
            parentSize.y * (mAnchorMax.y - mAnchorMin.y) + mSizeDelta.y};
}

Rect Transform::LocalRect() const {
    const Vec2 size = Size();
    // The pivot is the origin, so a 100 by 40 element with a centred pivot starts at (-50, -20).
    return {-mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y};
}

// The point in the parent's space (origin at the parent's pivot) that the local position is measured from.
Vec2 Transform::ReferencePoint() const {
    const Vec2 parentSize = ParentSize();
    const Transform* parent = Parent();
    // A root measures from the canvas centre.
    const Vec2 parentPivot = parent ? parent->mPivot : Vec2{0.5f, 0.5f};
    const Vec2 areaMin{parentSize.x * (mAnchorMin.x - parentPivot.x),
                       parentSize.y * (mAnchorMin.y - parentPivot.y)};
    const Vec2 areaSize{parentSize.x * (mAnchorMax.x - mAnchorMin.x),
                        parentSize.y * (mAnchorMax.y - mAnchorMin.y)};
    return {areaMin.x + areaSize.x * mPivot.x, areaMin.y + areaSize.y * mPivot.y};
}

Affine2D Transform::LocalMatrix() const {
    // Rotations about x and y are drawn as a flattening of the other axis (a card turning over),
    // which is all a 2D renderer can show of them.
    const float flipX = std::cos(mLocalEulerAngles.y * kDegreesToRadians);
    const float flipY = std::cos(mLocalEulerAngles.x * kDegreesToRadians);
    const float angle = mLocalEulerAngles.z * kDegreesToRadians;
    const float cs = std::cos(angle);
    const float sn = std::sin(angle);
    const float sx = mLocalScale.x * flipX;
    const float sy = mLocalScale.y * flipY;
    const Vec2 origin = ReferencePoint() + mLocalPosition.XY();
    // Scale applies first, then rotation, then the move to the origin.
    return {cs * sx, sn * sx, -sn * sy, cs * sy, origin.x, origin.y};
}

Affine2D Transform::WorldMatrix() const {
    const Transform* parent = Parent();
    return parent ? parent->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vec3 Transform::WorldPosition() const {
    const Vec2 p = WorldMatrix().Apply({0, 0});
    // Depth is the local z alone; parents add nothing to it.
    return {p.x, p.y, mLocalPosition.z};
}

void Transform::SetWorldPosition(Vec3 position) {
    const Transform* parent = Parent();
    // For a root this keeps its default value, which must act as the identity.
    Affine2D toParent;
    if (parent) {
        if (!parent->WorldMatrix().Invert(toParent)) {
            return;  // a parent scaled to zero has no place to put us; keep the old position
        }
    }
    const Vec2 inParent = toParent.Apply(position.XY());
    const Vec2 reference = ReferencePoint();
    // Undoes the sum that LocalMatrix makes for its origin.
    SetLocalPosition({inParent.x - reference.x, inParent.y - reference.y, position.z});
}

Vec2 Transform::LossyScale() const {
    const Transform* parent = Parent();
    const Vec2 own{mLocalScale.x, mLocalScale.y};
    return parent ? parent->LossyScale() * own : own;
}

}  // namespace engine
