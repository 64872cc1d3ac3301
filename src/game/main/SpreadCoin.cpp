/*
 * Throws the coin from its original position to a random nearby point, then flies it along a curve
 * to endPos and hides it. The flight starts from the burst's completion callback, so the two moves
 * never overlap, and StartFly can be called again at any stage because it first clears what the
 * last run left behind.
 */
#include "game/main/SpreadCoin.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/services/GameServices.h"
#include "game/util/RandomSource.h"

namespace lumbra {

engine::Vec3 SpreadCoin::ArcPoint(engine::Vec3 from, engine::Vec3 to, float t) {
    // A quadratic curve whose control point stands off the straight line's middle, always to the
    // same side, so the burst sweeps round in one arc instead of converging in straight lines.
    const engine::Vec3 middle{(from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2};
    // Adds the line's direction turned by a quarter: from (0, 0) to (10, 0) the control point is
    // (5, 10 * kArcBow).
    const engine::Vec3 control{middle.x - (to.y - from.y) * kArcBow, middle.y + (to.x - from.x) * kArcBow,
                               middle.z};
    const float u = 1 - t;
    // The weights give exactly a at t = 0 and c at t = 1, so the curve meets both ends.
    const auto mix = [u, t](float a, float b, float c) { return u * u * a + 2 * u * t * b + t * t * c; };
    return {mix(from.x, control.x, to.x), mix(from.y, control.y, to.y), mix(from.z, control.z, to.z)};
}

void SpreadCoin::StartFly() {
    auto& tweens = GetWorld().Get<engine::TweenSystem>();
    // A leftover tween or pending hide from an earlier run would otherwise move or hide the coin
    // during this one.
    tweens.KillAll(GetGameObject());
    CancelInvoke();
    GetTransform().SetLocalPosition(originalPos);

    RandomSource& random = GetWorld().Get<GameServices>().Cosmetics();
    constexpr int kSteps = 1 << 20;
    // The draw becomes a fraction below 1, so a radium of 2 spans angles from 0 to just under a
    // full turn.
    const double angle =
        random.Range(0, kSteps - 1) / static_cast<double>(kSteps) * radium * std::numbers::pi;
    const int low = minRange;
    // Keeps maxRange itself out: 100 and 200 give 100 to 199. A maxRange not above minRange leaves
    // minRange as the only distance.
    const int high = maxRange > minRange ? maxRange - 1 : minRange;
    const int d1 = random.Range(low, high);
    const int d2 = random.Range(low, high);
    mBurst = {static_cast<float>(-std::cos(angle) * d1), static_cast<float>(-std::sin(angle) * d2), 0};

    tweens.LocalMove(GetGameObject(), originalPos + mBurst, kBurstSeconds)
        .SetEase(engine::Ease::OutCubic)
        .OnComplete([this] {
            mFlight = 0;
            // Copied once, since the flight overwrites the position it started from at each step.
            const engine::Vec3 from = GetTransform().LocalPosition();
            GetWorld()
                .Get<engine::TweenSystem>()
                .Float([this] { return mFlight; },
                       [this, from](float t) {
                           mFlight = t;
                           GetTransform().SetLocalPosition(ArcPoint(from, endPos, t));
                       },
                       1, kFlySeconds, &GetGameObject())
                .SetEase(engine::Ease::InCubic);
            // This wait runs alongside the flight, so a kHideAfter shorter than kFlySeconds would
            // hide the coin before it arrives.
            Invoke([this] { GetGameObject().SetActive(false); }, kHideAfter);
        });
}

}  // namespace lumbra
