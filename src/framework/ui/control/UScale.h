#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEvents.h"

namespace Vrel {

// Shrinks its object a little while the pointer is down on it.
class UScale : public engine::Behaviour,
               public engine::IPointerDownHandler,
               public engine::IPointerUpHandler {
  public:
    static constexpr float kPressed = 0.95f;

    using Behaviour::Behaviour;

    void OnPointerDown(engine::PointerEventData& /*pEvent*/) override {
        GetGameObject().GetTransform().SetLocalScale({kPressed, kPressed, 1});
    }
    void OnPointerUp(engine::PointerEventData& /*pEvent*/) override {
        GetGameObject().GetTransform().SetLocalScale({1, 1, 1});
    }
};

}  // namespace Vrel
