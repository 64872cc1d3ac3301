#include "game/main/SpreadCoin.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/services/GameServices.h"
#include "game/util/RandomSource.h"

namespace lumbra {

void SpreadCoin::StartFly() {
    auto& tweens = GetWorld().Get<engine::TweenSystem>();
    tweens.KillAll(GetGameObject());
    CancelInvoke();
    GetTransform().localPosition = originalPos;

    RandomSource& random = GetWorld().Get<GameServices>().Cosmetics();
    constexpr int kSteps = 1 << 20;
    const double angle =
        random.Range(0, kSteps - 1) / static_cast<double>(kSteps) * radium * std::numbers::pi;
    const int low = minRange;
    const int high = maxRange > minRange ? maxRange - 1 : minRange;
    const int d1 = random.Range(low, high);
    const int d2 = random.Range(low, high);
    mBurst = {static_cast<float>(-std::cos(angle) * d1), static_cast<float>(-std::sin(angle) * d2), 0};

    tweens.LocalMove(GetGameObject(), originalPos + mBurst, kBurstSeconds)
        .SetEase(engine::Ease::OutCubic)
        .OnComplete([this] {
            GetWorld()
                .Get<engine::TweenSystem>()
                .LocalMove(GetGameObject(), endPos, kFlySeconds)
                .SetEase(engine::Ease::InCubic);
            Invoke([this] { GetGameObject().SetActive(false); }, kHideAfter);
        });
}

}  // namespace lumbra
