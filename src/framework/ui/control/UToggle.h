#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"
#include "framework/core/callback/LuGameAction.h"

namespace Vrel {

class UToggleGroup;

// An on/off switch: the foreground object shows while it is on, the background while it is off.
// A click flips it (a toggle of a menu group that is on stays on).
class UToggle : public engine::Behaviour, public engine::IPointerClickHandler {
  public:
    using Callback = LuGameAction<int, bool>;
    using Behaviour::Behaviour;

    void Init(Callback pCallback);
    // Sets the state and shows it; the change callback runs only when sendEvent is set.
    void Set(bool pIsOn, bool pSendEvent);
    bool isOn() const { return mIsOn; }

    void OnPointerClick(engine::PointerEventData& pEvent) override;

    engine::GameObject* background = nullptr;
    engine::GameObject* foreground = nullptr;
    int index = 0;
    // Set by the group that owns it.
    UToggleGroup* group = nullptr;

  private:
    Callback mCallback;
    bool mIsOn = false;
};

}  // namespace Vrel
