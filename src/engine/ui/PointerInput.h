#pragma once

#include <vector>

#include "engine/core/WorldSubsystem.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class World;

// The one pointer (mouse or first finger) of a world. A backend reports pointer down, move and
// up at canvas coordinates from any point of its frame; the events are queued and delivered on
// the main thread at the start of the next frame (or at once by DeliverQueued), in the order a
// Unity-style input module uses:
//   down  -> OnPointerDown on the nearest handler at or above the topmost target under the pointer;
//   move  -> once the pointer has moved kDragThreshold from the press, OnBeginDrag then OnDrag on
//            the nearest drag handler (the press is released and its click cancelled when the
//            drag goes to another object, e.g. a list scrolled by a press that began on a button);
//   up    -> OnPointerUp on the pressed object, OnPointerClick when the pointer is released over
//            the same click handler it pressed, then OnEndDrag.
// Scene objects with a collider hear the same press apart from the UI: the topmost one under the
// pointer at the press (PickCollider) gets OnWorldPointerDown after the UI's down, and
// OnWorldPointerUp after the UI's up, wherever the pointer is released.
class PointerInput : public WorldSubsystem {
  public:
    static constexpr float kDragThreshold = 10;

    explicit PointerInput(World& world);

    void PointerDown(Vec2 canvasPoint);
    void PointerMove(Vec2 canvasPoint);
    void PointerUp(Vec2 canvasPoint);

    void DeliverQueued();
    bool IsPressed() const { return mPressed; }
    Vec2 Position() const { return mEvent.position; }
    // Where the current (or last) press went down.
    Vec2 PressPosition() const { return mEvent.pressPosition; }

    void PreUpdate() override { DeliverQueued(); }
    void OnObjectDestroyed(GameObject& object) override;

  private:
    enum class Kind { Down, Move, Up };
    struct Queued {
        Kind kind;
        Vec2 position;
    };
    void Down(Vec2 position);
    void Move(Vec2 position);
    void Up(Vec2 position);
    template <class Handler, class Call>
    void Send(GameObject* object, Call call);

    World& mWorld;
    std::vector<Queued> mQueue;
    std::vector<Queued> mDelivering;
    PointerEventData mEvent;
    bool mPressed = false;
    WorldPointerEventData mWorldEvent;
    GameObject* mWorldPress = nullptr;  // the scene object the press picked, if any
    GameObject* mTarget = nullptr;      // the object a handler is being called on
    bool mTargetGone = false;
};

}  // namespace engine
