/*
 * Setters that store a window's callbacks and tween choices and return the window, so calls can be
 * chained; hiding is passed on to the window module.
 */
#include "framework/ui/window/UControllerBase.h"

#include "framework/core/module/ModuleHub.h"
#include "framework/ui/window/UIManager.h"

namespace Vrel {

UControllerBase& UControllerBase::OnPreloaded(Callback pCallback) {
    preloadCallback = std::move(pCallback);
    return *this;
}

UControllerBase& UControllerBase::OnHided(Callback pCallback) {
    hideCallback = std::move(pCallback);
    return *this;
}

UControllerBase& UControllerBase::SwitchTween(bool pOn) {
    tweenSwitch = pOn;
    return *this;
}

UControllerBase& UControllerBase::ChangeTween(bool pOn) {
    // Overrides tweenSwitch for the next show or hide; UIManager clears the flag when that
    // finishes.
    isChangeTween = true;
    tweenChangeValue = pOn;
    return *this;
}

void UControllerBase::HideSelf() {
    ModuleHub::UI().Hide(*this);
}

}  // namespace Vrel
