#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"
#include "framework/core/callback/LuGameAction.h"
#include "framework/ui/control/ListenerGet.h"

namespace Vrel {

// Clicks on its object. Without a double-click subscriber a click is a single click, and clicks
// within kClickGap seconds of real time after the last accepted one are ignored (no double
// taps on a button). With one, only double clicks (two within kDoubleGap) are reported.
class UClickListener : public engine::Behaviour, public engine::IPointerClickHandler {
  public:
    static constexpr double kClickGap = 0.3;
    static constexpr double kDoubleGap = 0.2;

    using Behaviour::Behaviour;

    static UClickListener& Get(engine::GameObject& pObject, int pData = 0) {
        return GetListener<UClickListener>(pObject, pData);
    }
    static UClickListener& Get(engine::Component& pComponent, int pData = 0) {
        return Get(pComponent.GetGameObject(), pData);
    }
    // Called after every accepted single click of any listener (kept per process).
    static LuGameAction<>& onEachClick();

    void OnPointerClick(engine::PointerEventData& pEvent) override;

    LuGameAction<engine::GameObject&, int> onClick;
    LuGameAction<> onSingleClick;
    LuGameAction<engine::GameObject&, int> onDoubleClick;
    int data = 0;

  private:
    double mLastClick = -1;
    int mClickCount = 0;
};

}  // namespace Vrel
