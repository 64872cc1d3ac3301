#include "engine/core/Transform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform* Transform::Parent() const {
    GameObject* parent = mOwner.Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

Vec2 Transform::ParentSize() const {
    const Transform* parent = Parent();
    return parent ? parent->Size() : mOwner.GetWorld().CanvasSize();
}

Vec2 Transform::Size() const {
    const Vec2 parentSize = ParentSize();
    return {parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Rect Transform::LocalRect() const {
    const Vec2 size = Size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The point in the parent's space (origin at the parent's pivot) that localPosition is measured from.
Vec2 Transform::ReferencePoint() const {
    const Vec2 parentSize = ParentSize();
    const Transform* parent = Parent();
    const Vec2 parentPivot = parent ? parent->pivot : Vec2{0.5f, 0.5f};
    const Vec2 areaMin{parentSize.x * (anchorMin.x - parentPivot.x),
                       parentSize.y * (anchorMin.y - parentPivot.y)};
    const Vec2 areaSize{parentSize.x * (anchorMax.x - anchorMin.x),
                        parentSize.y * (anchorMax.y - anchorMin.y)};
    return {areaMin.x + areaSize.x * pivot.x, areaMin.y + areaSize.y * pivot.y};
}

Affine2D Transform::LocalMatrix() const {
    // Rotations about x and y are drawn as a flattening of the other axis (a card turning over),
    // which is all a 2D renderer can show of them.
    const float flipX = std::cos(localEulerAngles.y * kDegreesToRadians);
    const float flipY = std::cos(localEulerAngles.x * kDegreesToRadians);
    const float angle = localEulerAngles.z * kDegreesToRadians;
    const float cs = std::cos(angle);
    const float sn = std::sin(angle);
    const float sx = localScale.x * flipX;
    const float sy = localScale.y * flipY;
    const Vec2 origin = ReferencePoint() + localPosition.XY();
    return {cs * sx, sn * sx, -sn * sy, cs * sy, origin.x, origin.y};
}

Affine2D Transform::WorldMatrix() const {
    const Transform* parent = Parent();
    return parent ? parent->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vec3 Transform::WorldPosition() const {
    const Vec2 p = WorldMatrix().Apply({0, 0});
    return {p.x, p.y, localPosition.z};
}

void Transform::SetWorldPosition(Vec3 position) {
    const Transform* parent = Parent();
    Affine2D toParent;
    if (parent) {
        if (!parent->WorldMatrix().Invert(toParent)) {
            return;  // a parent scaled to zero has no place to put us; keep the old position
        }
    }
    const Vec2 inParent = toParent.Apply(position.XY());
    const Vec2 reference = ReferencePoint();
    localPosition = {inParent.x - reference.x, inParent.y - reference.y, position.z};
}

Vec2 Transform::LossyScale() const {
    const Transform* parent = Parent();
    const Vec2 own{localScale.x, localScale.y};
    return parent ? parent->LossyScale() * own : own;
}

}  // namespace engine
