/*
 * Passes the stages of a drag on an object to subscribers as pointer events. Get finds or adds the
 * object's listener, and the handlers forward each event as it comes.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"
#include "framework/core/callback/LuGameAction.h"
#include "framework/ui/control/ListenerGet.h"

namespace Vrel {

// Drag begin, move and end on its object; a drag that ends over the object is also its drop.
class UDragListener : public engine::Behaviour,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
  public:
    using Behaviour::Behaviour;

    // Sets `data` anew on each call, to 0 when no number is given. The drag callbacks do not pass
    // it on.
    static UDragListener& Get(engine::GameObject& pObject, int pData = 0) {
        return GetListener<UDragListener>(pObject, pData);
    }
    static UDragListener& Get(engine::Component& pComponent, int pData = 0) {
        return Get(pComponent.GetGameObject(), pData);
    }

    void OnBeginDrag(engine::PointerEventData& pEvent) override { onBegine(pEvent); }
    void OnDrag(engine::PointerEventData& pEvent) override { onDrag(pEvent); }
    void OnEndDrag(engine::PointerEventData& pEvent) override;

    LuGameAction<engine::PointerEventData> onBegine;
    LuGameAction<engine::PointerEventData> onDrag;
    LuGameAction<engine::PointerEventData> onEnd;
    // Called after onEnd for the same event, and not at all when the pointer hit nothing.
    LuGameAction<engine::PointerEventData> onDrop;
    int data = 0;
};

}  // namespace Vrel
