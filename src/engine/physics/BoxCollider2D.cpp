/*
 * Registers a box with the world's TriggerSystem for its lifetime and derives its local and world
 * rectangles on demand from the transform.
 */
#include "engine/physics/BoxCollider2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/TriggerSystem.h"

namespace engine {

BoxCollider2D::BoxCollider2D(GameObject& owner)
    : Component(owner), mSystem(owner.GetWorld().Get<TriggerSystem>()), mSlot(mSystem.Add(*this)) {}

BoxCollider2D::~BoxCollider2D() {
    mSystem.Remove(mSlot);
}

Vec2 BoxCollider2D::Size() const {
    return mOwnSize ? mSize : GetTransform().Size();
}

void BoxCollider2D::SetSize(Vec2 size) {
    // Negative sizes become zero, so the box never turns inside out.
    mSize = {std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
    mOwnSize = true;
}

Rect BoxCollider2D::LocalBox() const {
    // An own size is centred on the origin: 4 by 2 with offset (1, 0) starts at (-1, -1).
    Rect local = mOwnSize ? Rect{-mSize.x / 2, -mSize.y / 2, mSize.x, mSize.y} : GetTransform().LocalRect();
    local.x += mOffset.x;
    local.y += mOffset.y;
    return local;
}

Rect BoxCollider2D::WorldBounds() const {
    return BoundsOf(LocalBox(), GetTransform().WorldMatrix());
}

}  // namespace engine
