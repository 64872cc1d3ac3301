/*
 * Moves a content object under a viewport, doing all measuring and clamping in the viewport's own
 * space. Dragging, coasting and setting a position all pass through MoveContent, which clamps the
 * step, converts it to the content's parent space and reports the new position. While a drag
 * lasts, the clamped steps add up until LateUpdate blends them into a velocity; after the drag,
 * LateUpdate spends that velocity as coasting. A content that is not set or a viewport matrix
 * without an inverse turns these moves into no-ops.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UiGeometry.h"

namespace engine {
namespace {

constexpr float kStopSpeed = 1.0f;  // units per second below which coasting ends

// Where the content's low edge may go on one axis so that it covers the view; content smaller
// than the view rests at the view's top (vertical) or left (horizontal) edge.
float ClampLow(float contentLow, float contentSize, float viewLow, float viewSize, bool restAtHigh) {
    if (contentSize <= viewSize) {
        return restAtHigh ? viewLow + viewSize - contentSize : viewLow;
    }
    // For a view from 0 to 100 and content 300 long, the low edge may lie from -200 to 0. Content
    // 40 long takes the branch above and rests at 60 when it belongs at the high edge, otherwise
    // at 0.
    return std::clamp(contentLow, viewLow + viewSize - contentSize, viewLow);
}

float Normalized(float contentLow, float contentSize, float viewLow, float viewSize, float whenFits) {
    if (contentSize <= viewSize) {
        return whenFits;
    }
    // With the same sizes, a low edge at -50 gives 50 / 200 = 0.25. Content that fits has returned
    // already, so the divisor is above zero.
    return std::clamp((viewLow - contentLow) / (contentSize - viewSize), 0.0f, 1.0f);
}

}  // namespace

void ScrollRect::Awake() {
    if (!mViewportPath.empty()) {
        // A path that finds nothing leaves a null pointer even if an object was set before. A null
        // viewport falls back to this object, while null content stops scrolling.
        mViewport = GetGameObject().Find(mViewportPath);
        if (!mViewport) {
            Log::Warning("ScrollRect on \"" + GetGameObject().Name() + "\": no viewport \"" + mViewportPath +
                         "\"");
        }
    }
    if (!mContentPath.empty()) {
        mContent = GetGameObject().Find(mContentPath);
        if (!mContent) {
            Log::Warning("ScrollRect on \"" + GetGameObject().Name() + "\": no content \"" + mContentPath +
                         "\"");
        }
    }
}

bool ScrollRect::Measure(Extents& out) const {
    if (!mContent) {
        return false;
    }
    Affine2D toView;
    if (!Viewport().GetTransform().WorldMatrix().Invert(toView)) {
        return false;
    }
    const Transform& content = mContent->GetTransform();
    // Rotated content is measured by its bounding box in the viewport's space, so the clamping
    // works on upright rectangles only.
    out.content = BoundsOf(content.LocalRect(), toView * content.WorldMatrix());
    out.view = Viewport().GetTransform().LocalRect();
    return true;
}

bool ScrollRect::ToViewport(Vec2 canvasPoint, Vec2& out) const {
    Affine2D toView;
    if (!Viewport().GetTransform().WorldMatrix().Invert(toView)) {
        return false;
    }
    out = toView.Apply(canvasPoint);
    return true;
}

Vec2 ScrollRect::NormalizedPosition() const {
    Extents e;
    if (!Measure(e)) {
        return {0, 1};
    }
    return {Normalized(e.content.x, e.content.width, e.view.x, e.view.width, 0),
            Normalized(e.content.y, e.content.height, e.view.y, e.view.height, 1)};
}

Vec2 ScrollRect::ClampOffset(const Extents& e, Vec2 delta) const {
    // An axis that is not enabled passes its delta through without clamping. On an enabled axis
    // even a zero delta can give an offset, when the content has been resized or moved out of its
    // range.
    Vec2 result = delta;
    if (horizontal) {
        const float low = ClampLow(e.content.x + delta.x, e.content.width, e.view.x, e.view.width, false);
        result.x = low - e.content.x;
    }
    if (vertical) {
        const float low = ClampLow(e.content.y + delta.y, e.content.height, e.view.y, e.view.height, true);
        result.y = low - e.content.y;
    }
    return result;
}

void ScrollRect::MoveContent(Vec2 delta) {
    Extents e;
    if (!Measure(e)) {
        return;
    }
    const Vec2 moved = ClampOffset(e, delta);
    if (moved.x == 0 && moved.y == 0) {
        return;
    }
    Transform& content = mContent->GetTransform();
    Affine2D toParent;  // viewport space to the content's parent space
    if (const Transform* parent = content.Parent()) {
        if (!parent->WorldMatrix().Invert(toParent)) {
            return;
        }
    }
    const Affine2D viewToParent = toParent * Viewport().GetTransform().WorldMatrix();
    // The step is a direction, so only the linear part of the matrix is applied and its
    // translation is left out. With no parent, `toParent` stays the identity.
    content.SetLocalPosition(content.LocalPosition() +
                             Vec3{viewToParent.a * moved.x + viewToParent.c * moved.y,
                                  viewToParent.b * moved.x + viewToParent.d * moved.y, 0});
    if (mDragging) {
        // The clamped step is counted, not the pointer's, so pulling against an edge builds up no
        // speed.
        mDragMovedThisFrame = mDragMovedThisFrame + moved;
    } else {
        // Coasting into an edge stops that axis.
        if (std::fabs(moved.x - delta.x) > 1e-4f) {
            mVelocity.x = 0;
        }
        if (std::fabs(moved.y - delta.y) > 1e-4f) {
            mVelocity.y = 0;
        }
    }
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    Extents e;
    if (!Measure(e)) {
        return;
    }
    const float nx = std::clamp(position.x, 0.0f, 1.0f);
    const float ny = std::clamp(position.y, 0.0f, 1.0f);
    Vec2 delta{};
    if (e.content.width > e.view.width) {
        // Inverts Normalized: with 200 units of overhang, 0.25 puts the low edge 50 below the
        // view's. The difference from the current edge is the step to take.
        delta.x = e.view.x - nx * (e.content.width - e.view.width) - e.content.x;
    }
    if (e.content.height > e.view.height) {
        delta.y = e.view.y - ny * (e.content.height - e.view.height) - e.content.y;
    }
    // Cleared so that earlier coasting does not carry the content away from the position just set.
    mVelocity = {};
    MoveContent(delta);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalizedPosition({NormalizedPosition().x, value});
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedPosition({value, NormalizedPosition().y});
}

void ScrollRect::OnBeginDrag(PointerEventData& event) {
    // From the press, not from where the drag threshold was crossed, so the content stays under the finger.
    if (!IsActiveAndEnabled() || !ToViewport(event.pressPosition, mDragLastPointer)) {
        return;
    }
    mDragging = true;
    mVelocity = {};
    mDragMovedThisFrame = {};
}

void ScrollRect::OnDrag(PointerEventData& event) {
    Vec2 pointer;
    if (!mDragging || !ToViewport(event.position, pointer)) {
        return;
    }
    Vec2 delta = pointer - mDragLastPointer;
    // Updated even when the content is held at an edge, so it follows at once when the pointer
    // turns back.
    mDragLastPointer = pointer;
    delta.x = horizontal ? delta.x : 0;
    delta.y = vertical ? delta.y : 0;
    MoveContent(delta);
}

void ScrollRect::OnEndDrag(PointerEventData& /*event*/) {
    // The velocity is kept when inertia is on, and LateUpdate starts coasting from it.
    mDragging = false;
    if (!inertia) {
        mVelocity = {};
    }
}

void ScrollRect::OnDisable() {
    mDragging = false;
    mVelocity = {};
}

void ScrollRect::LateUpdate() {
    const float dt = static_cast<float>(GetWorld().GetClock().UnscaledDeltaTime());
    if (dt <= 0) {
        return;
    }
    if (mDragging) {
        // Smoothed like a Unity-style scroll view, so one jittery event does not fling the list.
        const Vec2 frameVelocity = mDragMovedThisFrame * (1.0f / dt);
        // At 60 frames per second a new frame weighs about 1/6, and from 0.1 seconds upwards it
        // replaces the old value. A pointer held still feeds in zeros, so the speed fades before
        // release.
        mVelocity = mVelocity + (frameVelocity - mVelocity) * std::min(1.0f, dt * 10.0f);
        mDragMovedThisFrame = {};
        return;
    }
    if (!inertia || (mVelocity.x == 0 && mVelocity.y == 0)) {
        return;
    }
    // Raising to the power of dt makes the decay independent of frame rate: 100 units per second
    // fall to 13.5 after one second at the default rate, however many frames it took.
    const float keep = std::pow(decelerationRate, dt);
    mVelocity = mVelocity * keep;
    if (std::hypot(mVelocity.x, mVelocity.y) < kStopSpeed) {
        mVelocity = {};
        return;
    }
    MoveContent(mVelocity * dt);
}

}  // namespace engine
