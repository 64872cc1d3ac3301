/*
 * Flies a pooled ball with a tween: on arrival the panel's DestroyCannon is called, while Stop
 * kills the tween early and returns true at most once per launch.
 */
#include "game/cannon/Cannon.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/cannon/CannonPanel.h"

namespace lumbra {

void Cannon::Launch(engine::Vec3 to) {
    mFlying = true;
    mFlight = GetWorld().Get<engine::TweenSystem>().LocalMove(GetGameObject(), to, kFlightSeconds);
    mFlight.OnComplete([this] {
        if (mPanel != nullptr) {
            mPanel->DestroyCannon(*this);
        }
    });
}

bool Cannon::Stop() {
    if (!mFlying) {
        return false;
    }
    mFlying = false;
    mFlight.Kill();
    return true;
}

}  // namespace lumbra
