#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// What a handler learns about the pointer. Positions are canvas coordinates (y up, origin at the
// canvas centre).
struct PointerEventData {
    Vec2 position{};
    Vec2 pressPosition{};
    Vec2 delta{};                        // since the previous event of this press
    GameObject* hit = nullptr;           // the topmost raycast target under the pointer
    GameObject* pointerPress = nullptr;  // the object that took the press, if any
    GameObject* pointerDrag = nullptr;   // the object being dragged, if any
    bool dragging = false;
    bool eligibleForClick = false;
};

// Behaviours implement these to receive pointer events. An event goes to the nearest object, from
// the one hit up through its ancestors, that has an active and enabled behaviour implementing it.
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& event) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& event) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& event) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& event) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& event) = 0;
};

// What a world (non-UI) object learns of a press on it: the pointer's place, and whether the press
// went down on the UI: over a raycast target drawn over the object, not its own picture (the
// object itself or one of its children) nor a panel beneath it.
struct WorldPointerEventData {
    Vec2 position{};
    Vec2 pressPosition{};
    bool pressOverUi = false;
};

// Behaviours on scene objects implement these to hear the pointer pressed on their collider
// (PickCollider) and released, wherever it is released, like a Unity-style OnMouseDown/Up. Each
// goes to the nearest handler from the picked object up through its ancestors. A press is sent
// whether or not the UI took it too; pressOverUi tells which.
class IWorldPointerDownHandler {
  public:
    virtual ~IWorldPointerDownHandler() = default;
    virtual void OnWorldPointerDown(const WorldPointerEventData& event) = 0;
};
class IWorldPointerUpHandler {
  public:
    virtual ~IWorldPointerUpHandler() = default;
    virtual void OnWorldPointerUp(const WorldPointerEventData& event) = 0;
};

}  // namespace engine
