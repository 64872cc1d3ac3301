#include "game/main/GuidePulse.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace lumbra {

float GuidePulse::ScaleAt(double seconds) {
    const double phase = std::fmod(seconds, kPeriodSeconds) / kPeriodSeconds;
    // A raised cosine: eases out of and into rest, so each tap starts and ends still.
    return 1.0f + kDepth * static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * phase));
}

void GuidePulse::OnEnable() {
    mShownAt = GetWorld().GetClock().UnscaledTime();
    GetGameObject().GetTransform().SetLocalScale({1, 1, 1});
}

void GuidePulse::Update() {
    // Unscaled: the hint keeps tapping while a slowed or paused game waits for the player.
    const float scale = ScaleAt(GetWorld().GetClock().UnscaledTime() - mShownAt);
    GetGameObject().GetTransform().SetLocalScale({scale, scale, 1});
}

void GuidePulse::OnDisable() {
    GetGameObject().GetTransform().SetLocalScale({1, 1, 1});
}

}  // namespace lumbra
