#pragma once

#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"
#include "framework/core/callback/LuGameAction.h"
#include "framework/ui/control/ListenerGet.h"

namespace Vrel {

// Pointer pressed and released on a scene object: one with a BoxCollider2D, found under the
// pointer apart from the UI (the engine's one pointer: the mouse, or the first finger on a touch
// screen). A press that lands on the UI drawn over the object is remembered and calls nothing,
// neither at the press nor at its release; the release of a press taken here is reported wherever
// the pointer is let go.
class UThreeDListener : public engine::Behaviour,
                        public engine::IWorldPointerDownHandler,
                        public engine::IWorldPointerUpHandler {
  public:
    using Behaviour::Behaviour;

    static UThreeDListener& Get(engine::GameObject& pObject, int pData = 0) {
        return GetListener<UThreeDListener>(pObject, pData);
    }
    static UThreeDListener& Get(engine::Component& pComponent, int pData = 0) {
        return Get(pComponent.GetGameObject(), pData);
    }

    void OnWorldPointerDown(const engine::WorldPointerEventData& pEvent) override {
        mDownOnUi = pEvent.pressOverUi;
        if (!mDownOnUi) {
            onDown(GetGameObject(), data);
        }
    }
    void OnWorldPointerUp(const engine::WorldPointerEventData& /*pEvent*/) override {
        if (!std::exchange(mDownOnUi, false)) {
            onUp(GetGameObject(), data);
        }
    }

    LuGameAction<engine::GameObject&, int> onDown;
    LuGameAction<engine::GameObject&, int> onUp;
    int data = 0;

  private:
    bool mDownOnUi = false;
};

}  // namespace Vrel
