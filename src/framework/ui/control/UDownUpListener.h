/*
 * Passes pointer presses and releases on an object to subscribers, along with the object and the
 * listener's number. Get finds or adds the listener, so repeated calls on one object share it.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"
#include "framework/core/callback/LuGameAction.h"
#include "framework/ui/control/ListenerGet.h"

namespace Vrel {

// Pointer pressed and released on its object.
class UDownUpListener : public engine::Behaviour,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
  public:
    using Behaviour::Behaviour;

    // Each call overwrites `data`: Get(object, 7) followed by Get(object) leaves 0.
    static UDownUpListener& Get(engine::GameObject& pObject, int pData = 0) {
        return GetListener<UDownUpListener>(pObject, pData);
    }
    static UDownUpListener& Get(engine::Component& pComponent, int pData = 0) {
        return Get(pComponent.GetGameObject(), pData);
    }

    void OnPointerDown(engine::PointerEventData& /*pEvent*/) override { onDown(GetGameObject(), data); }
    void OnPointerUp(engine::PointerEventData& /*pEvent*/) override { onUp(GetGameObject(), data); }

    LuGameAction<engine::GameObject&, int> onDown;
    LuGameAction<engine::GameObject&, int> onUp;
    int data = 0;
};

}  // namespace Vrel
