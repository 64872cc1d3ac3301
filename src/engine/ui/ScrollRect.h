#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class GameObject;

// Scrolls a content rectangle inside a viewport by dragging, with optional inertia; the content
// never leaves the viewport (it is clamped). Positions are normalised 0..1 per axis: vertical 0
// shows the bottom of the content and 1 its top; horizontal 0 shows its left edge and 1 its right.
// The viewport defaults to the scroll rect's own object; put a RectMask on it to clip the content.
class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    using Behaviour::Behaviour;

    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    // The share of velocity left after one second of coasting.
    float decelerationRate = 0.135f;
    UiEvent<Vec2> onValueChanged;

    GameObject* Content() const { return mContent; }
    void SetContent(GameObject* content) { mContent = content; }
    GameObject& Viewport() const { return mViewport ? *mViewport : GetGameObject(); }
    void SetViewport(GameObject* viewport) { mViewport = viewport; }
    // Paths below this object, resolved when it wakes (templates name them this way).
    void SetContentPath(std::string path) { mContentPath = std::move(path); }
    void SetViewportPath(std::string path) { mViewportPath = std::move(path); }

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value);
    Vec2 Velocity() const { return mVelocity; }
    void StopMovement() { mVelocity = {}; }
    bool IsDragging() const { return mDragging; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;

  private:
    struct Extents {
        Rect content;  // in the viewport's space
        Rect view;
    };
    bool Measure(Extents& out) const;
    // Moves the content by `delta` in the viewport's space, then keeps it inside the viewport.
    void MoveContent(Vec2 delta);
    Vec2 ClampOffset(const Extents& extents, Vec2 delta) const;
    bool ToViewport(Vec2 canvasPoint, Vec2& out) const;

    GameObject* mContent = nullptr;
    GameObject* mViewport = nullptr;
    std::string mContentPath;
    std::string mViewportPath;
    bool mDragging = false;
    Vec2 mDragStartPointer{};
    Vec2 mDragLastPointer{};
    Vec2 mVelocity{};
    Vec2 mDragMovedThisFrame{};
};

}  // namespace engine
