#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Vrel {

// The base of a window's own controls: set up by Init, told when the window shows and hides,
// and OnDispose when it is destroyed.
class UControl : public engine::Behaviour {
  public:
    using Behaviour::Behaviour;

    virtual void Init() {}
    virtual void OnDispose() {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    void SetActive(bool pActive) { GetGameObject().SetActive(pActive); }

    void OnDestroy() override { OnDispose(); }
};

}  // namespace Vrel
