/*
 * Keeps a switch's state and its two optional display objects in step, and reports clicks to the
 * one callback given to Init.
 */
#include "framework/ui/control/UToggle.h"

#include "engine/core/GameObject.h"
#include "framework/ui/control/UToggleGroup.h"

namespace Vrel {

void UToggle::Init(Callback pCallback) {
    mCallback = std::move(pCallback);
    Set(mIsOn, false);
}

// The state and both objects are updated before the callback, which therefore sees the new state.
// The callback also runs when pIsOn equals the old state.
void UToggle::Set(bool pIsOn, bool pSendEvent) {
    mIsOn = pIsOn;
    if (foreground) {
        foreground->SetActive(pIsOn);
    }
    if (background) {
        background->SetActive(!pIsOn);
    }
    if (pSendEvent) {
        mCallback(index, pIsOn);
    }
}

void UToggle::OnPointerClick(engine::PointerEventData& /*pEvent*/) {
    if (mIsOn && group && group->type() == UToggleGroup::Type::Menu) {
        return;
    }
    Set(!mIsOn, true);
}

}  // namespace Vrel
